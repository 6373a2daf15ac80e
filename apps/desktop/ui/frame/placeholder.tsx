// What the sheet shows for a screen that this version does not have yet. Each
// screen replaces its use of this panel in sheet_body.tsx when it lands.
import type { VNode } from "preact";

export function PantallaPorVenir({ titulo }: { titulo: string }): VNode {
  return (
    <div class="vacio por-venir">
      <h2>{titulo}</h2>
      <p>Esta pantalla todavía no está disponible en esta versión.</p>
    </div>
  );
}
