// The navigation rail: the brand, one entry per screen grouped as the user
// thinks of them, the record counts, and the phone-link footer at the bottom.
import type { ComponentChildren, VNode } from "preact";
import logo from "../logo.png";
import { Icon, type IconName } from "../base/icons";
import type { RecordsModel } from "../base/records_model";
import { RailFooter, type RailFooterProps } from "./rail_footer";
import {
  herramientasDelRiel, TITULO_HISTORIAL, TITULO_INICIO, TITULO_RECIBIR, TITULO_RETENCIONES,
  type Pantalla, type PestanaRetenciones,
} from "./screens";
import { recordSections } from "../base/sections";

export type Ir = (screen: Pantalla, pestana?: PestanaRetenciones) => void;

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
  screen: Pantalla;
  ir: Ir;
  datos: RecordsModel;
  historial: number;
  recibidas: number;
  footer: RailFooterProps;
}

export function Rail({ screen, ir, datos, historial, recibidas, footer }: RailProps): VNode {
  return (
    <nav class="riel" aria-label="Navegación">
      <div class="marca">
        <img src={logo} width={40} height={40} alt="" />
        <div>
          <div class="marca-nombre">ZUNDA</div>
          <div class="marca-sub">Redirazora</div>
        </div>
      </div>
      <Entry icono="inicio" activa={screen === "inicio"} onClick={() => ir("inicio")}>{TITULO_INICIO}</Entry>
      <div class="grupo">Mis datos</div>
      {recordSections.map((s) => (
        <Entry key={s.id} icono={s.icono} activa={screen === s.id} cuenta={datos[s.id].length} onClick={() => ir(s.id)}>
          {s.titulo}
        </Entry>
      ))}
      <Entry icono="agenda" activa={screen === "historial-trib"} cuenta={historial}
        onClick={() => ir("historial-trib", "historial")}>{TITULO_HISTORIAL}</Entry>
      {/* Always there, since collecting the first invoice starts on its screen; the count only once one is held. */}
      <Entry icono="facturas" activa={screen === "recibir"} cuenta={recibidas > 0 ? recibidas : undefined}
        onClick={() => ir("recibir")}>
        {TITULO_RECIBIR}
      </Entry>
      <div class="grupo">Herramientas</div>
      <Entry icono="calculos" activa={screen === "retenciones"} onClick={() => ir("retenciones", "retefuente")}>
        {TITULO_RETENCIONES}
      </Entry>
      {herramientasDelRiel.map((t) => (
        <Entry key={t.id} icono={t.icono} activa={screen === t.id} onClick={() => ir(t.id)}>{t.titulo}</Entry>
      ))}
      <RailFooter {...footer} />
    </nav>
  );
}
