// What the sheet shows for a screen id that the screen table does not hold.
import type { VNode } from "preact";

export function ComingSoon({ titulo }: { titulo: string }): VNode {
  return (
    <div class="vacio por-venir">
      <h2>{titulo}</h2>
      <p>Esta pantalla todavía no está disponible en esta versión.</p>
    </div>
  );
}
