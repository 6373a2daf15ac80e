// The pairing panel of the home screen: how to link the phone, the choice of
// the local network, the start and cancel buttons, and the paper card with the
// QR code, the outcome of the pairing and its status line.
import { labelOrCode } from "../../base/labels";
import type { VNode } from "preact";
import { useLayoutEffect, useRef } from "preact/hooks";
import logo from "../../logo.png";
import { CodeBox, Select } from "../../base/fields/form_kit";
import { Icon } from "../../base/icons";
import type { PairingStatus } from "../../base/replies";
import type { PairingView } from "../../base/screen_table";
import { QrCode } from "./qr";

export const phaseTexts: Readonly<Record<string, string>> = {
  waiting: "Esperando que escanees el código…",
  connected: "Teléfono conectado, recibiendo datos…",
  done: "Transferencia completada",
  expired: "El código venció. Genera uno nuevo.",
  closed: "Vinculación cancelada",
  error: "No se pudo completar la vinculación",
};

export function phaseText(phase: string): string {
  return labelOrCode(phaseTexts, phase);
}

// The dot beside the status line follows the phase.
export function phaseDotClass(phase: string): string {
  if (phase === "waiting" || phase === "connected") return "punto encendido pulso";
  if (phase === "done") return "punto encendido";
  if (phase === "error" || phase === "expired") return "punto alerta";
  return "punto";
}

export function pairingStatusLine(qr: string, status: PairingStatus | null): string {
  const phase = status?.phase ?? "waiting";
  const base = qr === "" ? "Sin vincular" : phaseText(phase);
  const received = status?.received ?? 0;
  return status !== null && received > 0 && phase !== "done" ? `${base} · ${received} guardados` : base;
}

function SuccessMark(): VNode {
  return (
    <svg class="exito" width={112} height={112} viewBox="0 0 96 96" aria-hidden="true">
      <rect x="8" y="8" width="80" height="80" rx="6" fill="#3FB897" />
      <path class="exito-visto" d="M30 49l12 12 24-26" fill="none" stroke="#FFFFFF" stroke-width="7"
        stroke-linecap="round" stroke-linejoin="round" pathLength={1} />
    </svg>
  );
}

const WIFI = "Wi\u2011Fi"; // with a non-breaking hyphen, so the word never breaks

export function PairingPanel(p: PairingView): VNode {
  const showingCode = p.qr !== "" && !p.terminado;
  const phase = p.status?.phase ?? "waiting";
  const done = phase === "done";
  // A new code is brought whole into view, so the phone can scan it at once even where
  // the panel's columns stack and the code falls below the sheet's fold.
  const code = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (showingCode) code.current?.scrollIntoView({ block: "nearest", inline: "nearest" });
  }, [showingCode ? p.qr : ""]);
  let view: VNode;
  if (showingCode) {
    view = (
      <div class="qr-vista">
        <div class="qr-marco" ref={code}><QrCode text={p.qr} /></div>
        <details class="qr-copia">
          <summary>¿No escanea? Copia el código</summary>
          <CodeBox label="Código de vinculación" rows={4} value={p.qr} />
        </details>
      </div>
    );
  } else if (done) {
    view = (
      <div class="exito-vista">
        <SuccessMark />
        <p>{`${p.status?.received ?? 0} elemento(s) guardados`}</p>
      </div>
    );
  } else {
    view = (
      <div class="espera-vista">
        <img src={logo} width={120} height={120} alt="" />
        <p>El código aparece aquí</p>
      </div>
    );
  }
  return (
    <section class="vinculo">
      <div class="vinculo-texto">
        <h2>Lleva tu celular al computador</h2>
        <p>Escanea el código con RUREV Aze y tus facturas, proveedores, agenda e historial pasan a este programa por tu red local. Viajan cifrados y no pasan por internet.</p>
        <ol>
          <li>{`Conecta el celular al mismo ${WIFI} que este computador.`}</li>
          <li>Genera el código aquí.</li>
          <li>En RUREV Aze abre Redirazora, escanea y pulsa Enviar.</li>
        </ol>
        <div class="vinculo-fila">
          <Select label="Red local" value={p.host} onChange={p.setHost}
            options={p.interfaces.map((i) => ({ value: i.host, label: `${i.name} · ${i.host}` }))} />
          {showingCode ? (
            <button type="button" class="btn sec claro" onClick={p.cancelar}>Cancelar</button>
          ) : (
            <button type="button" class="btn" disabled={p.host === ""} onClick={p.iniciar}>
              <Icon name="telefono" size={18} />
              {p.terminado ? "Vincular de nuevo" : "Generar código"}
            </button>
          )}
        </div>
        {p.interfaces.length === 0 && (
          <p class="nota">{`No encuentro una red local privada. Conéctate al mismo ${WIFI} que tu teléfono y reabre el programa.`}</p>
        )}
        {p.err !== "" && <p class="nota error">{p.err}</p>}
      </div>
      <div class="planilla" aria-live="polite">
        {view}
        <div class="estado-linea vinculo-estado">
          <span class={phaseDotClass(phase)} aria-hidden="true" />
          {pairingStatusLine(p.qr, p.status)}
        </div>
        {p.status?.error ? <p class="nota error">{p.status.error}</p> : null}
      </div>
    </section>
  );
}
