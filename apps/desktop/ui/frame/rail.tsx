// The navigation rail: the brand, one entry per screen grouped as the user
// thinks of them, the record counts, and the phone-link footer at the bottom.
import type { ComponentChildren, VNode } from "preact";
import logo from "../logo.png";
import { Icon, type IconName } from "../base/icons";
import { RailFooter, type RailFooterProps } from "./rail_footer";
import type { Navigate, ScreenContext, ScreenGroup } from "../base/screen_table";
import { screenTable } from "./screens";

interface EntryProps {
  icono: IconName;
  activa: boolean;
  cuenta?: number;
  onClick: () => void;
  children: ComponentChildren;
}

// Counts are plain digits, never grouped: a rail count is read at a glance.
function Entry({ icono, activa, cuenta, onClick, children }: EntryProps): VNode {
  return (
    <button type="button" class={activa ? "entrada activa" : "entrada"} aria-current={activa ? "page" : undefined}
      onClick={onClick}>
      <Icon name={icono} />
      <span class="entrada-texto">{children}</span>
      {cuenta !== undefined && <span class="cuenta">{String(cuenta)}</span>}
    </button>
  );
}

export interface RailProps {
  screen: string;
  ctx: ScreenContext;
  footer: RailFooterProps;
}

const headings: readonly { group: ScreenGroup; text: string | null }[] = [
  { group: "inicio", text: null },
  { group: "datos", text: "Mis datos" },
  { group: "herramientas", text: "Herramientas" },
];

export function Rail({ screen, ctx, footer }: RailProps): VNode {
  const ir: Navigate = ctx.ir;
  return (
    <nav class="riel" aria-label="Navegación">
      <div class="marca">
        <img src={logo} width={40} height={40} alt="" />
        <div>
          <div class="marca-nombre">ZUNDA</div>
          <div class="marca-sub">Redirazora</div>
        </div>
      </div>
      {/* The entries scroll on a short window; the brand and the link status stay in view. */}
      <div class="riel-entradas">
      {headings.map(({ group, text }) => [
        text !== null && <div class="grupo">{text}</div>,
        ...screenTable.filter((e) => e.group === group).map((e) => (
          <Entry key={e.id} icono={e.icon} activa={screen === e.id} cuenta={e.count?.(ctx)} onClick={() => ir(e.id, e.pestana)}>
            {e.title}
          </Entry>
        )),
      ])}
      </div>
      <RailFooter {...footer} />
    </nav>
  );
}
