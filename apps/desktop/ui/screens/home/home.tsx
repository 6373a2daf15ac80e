// The home screen: the pairing panel, one counter per records section, this
// month's invoices and the upcoming agenda. It keeps no state of its own;
// everything comes from the shell.
import type { VNode } from "preact";
import { localDateTime, todayLocal } from "../../base/format";
import { formatInteger } from "../../rules";
import { monthInvoices, upcomingAgenda, type UpcomingItem } from "../../base/home_summary";
import { PairingPanel } from "./pairing_panel";
import type { RecordsModel } from "../../base/records_model";
import type { Navigate, PairingView } from "../../base/screen_table";
import { recordSections } from "../../base/sections";
import "./home.css";

export interface HomeProps extends PairingView {
  datos: RecordsModel;
  ultima: string | null;
  ir: Navigate;
  descargarTodo: (datos: RecordsModel) => void;
}

function Counters({ datos, ir }: { datos: RecordsModel; ir: Navigate }): VNode {
  return (
    <section class="resumen" aria-label="Resumen">
      {recordSections.map((s) => (
        <button type="button" key={s.id} class="contador" onClick={() => ir(s.id)}>
          <span class="contador-cifra">{formatInteger(datos[s.id].length)}</span>
          <span class="contador-titulo">{s.titulo}</span>
        </button>
      ))}
    </section>
  );
}

function MonthSummary({ datos, today, ir, descargarTodo }: { datos: RecordsModel; today: string; ir: Navigate; descargarTodo: HomeProps["descargarTodo"] }): VNode {
  const m = monthInvoices(datos.facturas, today);
  const line = m.count === 0
    ? "Aún no hay facturas con fecha de este mes."
    : `${m.count} factura(s) · Subtotal ${formatInteger(m.subtotal)} · IVA ${formatInteger(m.vat)} · Total ${formatInteger(m.total)}`;
  return (
    <section class="mes-resumen" aria-label="Resumen del mes">
      <div>
        <h3>Facturas de este mes</h3>
        <p class="tenue">{line}</p>
      </div>
      <div class="mes-botones">
        <button type="button" class="btn sec" onClick={() => ir("retenciones", "calendario")}>Abrir calendario</button>
        <button type="button" class="btn" onClick={() => descargarTodo(datos)}>Descargar todo en Excel</button>
      </div>
    </section>
  );
}

function receivedText(ultima: string | null): string | null {
  const when = localDateTime(ultima);
  return when === null ? null : `Última recepción: ${when}`;
}

// The shared pill, in the overdue and soon states' fills; home.css colours the others.
function pillClass(item: UpcomingItem): string {
  if (item.estado === "vencido") return "pastilla ev-vencido";
  if (item.estado === "pronto") return "pastilla ev-pronto";
  return item.alta ? "pastilla alta" : "pastilla";
}

function Upcoming({ datos, today, ultima }: { datos: RecordsModel; today: string; ultima: string | null }): VNode {
  const { overdue, shown } = upcomingAgenda(datos, today);
  const heading = overdue > 0 ? `Vencimientos y tareas · ${overdue} vencido(s)` : "Próximos vencimientos y tareas";
  const received = receivedText(ultima);
  return (
    <section class="proximos">
      <div class="proximos-cabeza">
        <h3>{heading}</h3>
        {received !== null && <span class="tenue">{received}</span>}
      </div>
      {shown.length === 0 ? (
        <p class="tenue">
          {"No hay pendientes con fecha próxima. "
            + (datos.agenda.length === 0 ? "Envía tu agenda desde el celular para verla aquí." : "Todo lo recibido está al día.")}
        </p>
      ) : (
        <ul class="proximos-lista">
          {shown.map((item) => (
            <li key={item.registro.id} class={`proximo ${item.estado}`}>
              <span class="proximo-fecha">
                <span class="proximo-dia">{item.dia}</span>
                <span class="proximo-mes">{item.mes}</span>
              </span>
              <span class="proximo-texto">
                <span class="proximo-titulo">{item.titulo}</span>
                <span class="proximo-perfil">{item.perfil}</span>
              </span>
              <span class={pillClass(item)}>{item.pastilla}</span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

export function Home(p: HomeProps): VNode {
  const today = todayLocal();
  return (
    <div class="inicio">
      <PairingPanel {...p} />
      <Counters datos={p.datos} ir={p.ir} />
      <MonthSummary datos={p.datos} today={today} ir={p.ir} descargarTodo={p.descargarTodo} />
      <Upcoming datos={p.datos} today={today} ultima={p.ultima} />
    </div>
  );
}
