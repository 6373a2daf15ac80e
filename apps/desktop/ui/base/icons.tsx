// The page's line icons: 24 x 24, strokes only in the current text colour.
import type { ComponentChildren, VNode } from "preact";

export const ICON_NAMES = [
  "inicio", "facturas", "proveedores", "agenda", "calculos", "perfiles", "uvt",
  "intereses", "sanciones", "finanzas", "telefono", "copiar", "cerrar", "buscar",
] as const;
export type IconName = (typeof ICON_NAMES)[number];

const p = (d: string) => <path d={d} />;

export const icons: Readonly<Record<IconName, ComponentChildren>> = {
  inicio: [p("M3 11 12 4l9 7"), p("M5 9.5V20h14V9.5"), p("M10 20v-5.5h4V20")],
  facturas: [p("M6 3h12v18l-2-1.5-2 1.5-2-1.5-2 1.5-2-1.5-2 1.5z"), p("M9 8h6M9 11.5h6M9 15h4")],
  proveedores: [
    <circle cx="9" cy="8" r="3.2" />, p("M3.5 20c0-3.3 2.5-6 5.5-6s5.5 2.7 5.5 6"),
    p("M15.5 4.9a3.1 3.1 0 0 1 0 6"), p("M17.2 14.2c2.2.6 3.8 2.9 3.8 5.8"),
  ],
  agenda: [
    <rect x="3" y="5" width="18" height="16" rx="2" />, p("M8 3v4M16 3v4M3 10h18"),
    p("M8 14h.01M12 14h.01M16 14h.01M8 17.5h.01M12 17.5h.01"),
  ],
  calculos: [p("M4 4v16h16"), p("M8.5 16v-5M12.5 16V8M16.5 16v-3")],
  perfiles: [
    <rect x="3" y="5" width="18" height="14" rx="2" />, <circle cx="8.5" cy="10.5" r="2" />,
    p("M5.5 16c.6-1.6 1.7-2.5 3-2.5s2.4.9 3 2.5"), p("M14 9.5h4M14 12.5h4M14 15.5h3"),
  ],
  uvt: [p("M4 8h14M15 5l3 3-3 3"), p("M20 16H6M9 13l-3 3 3 3")],
  intereses: [p("M19 5 5 19"), <circle cx="7" cy="7" r="2.5" />, <circle cx="17" cy="17" r="2.5" />],
  sanciones: [p("M12 3.5 2.5 20h19z"), p("M12 9.5v5M12 17.5h.01")],
  finanzas: [p("M3 17l6-6 4 4 7-7"), p("M14 8h6v6")],
  telefono: [<rect x="7" y="2.5" width="10" height="19" rx="2" />, p("M11 18.5h2")],
  copiar: [
    <rect x="8" y="8" width="12" height="12" rx="2" />,
    p("M16 8V6a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v8a2 2 0 0 0 2 2h2"),
  ],
  cerrar: [p("M6 6l12 12M18 6 6 18")],
  buscar: [<circle cx="11" cy="11" r="6.5" />, p("M16 16l4.5 4.5")],
};

export interface IconProps {
  name: string;
  size?: number;
}

// A name missing from the table draws nothing.
export function Icon({ name, size = 20 }: IconProps): VNode | null {
  if (!Object.hasOwn(icons, name)) return null;
  return (
    <svg class="ico" width={size} height={size} viewBox="0 0 24 24" fill="none" stroke="currentColor"
      stroke-width="1.7" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" focusable="false"
      style={{ flexShrink: 0 }}>
      {icons[name as IconName]}
    </svg>
  );
}
