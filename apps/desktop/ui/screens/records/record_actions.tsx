// The buttons under a selected record: mark done, reopen, edit and the
// two-step delete. The browser gives this panel a fresh key per record, so
// an armed delete never carries over to another record.
import type { VNode } from "preact";
import { useState } from "preact/hooks";
import { save_local_item } from "../../base/commands";
import { now_iso } from "../../base/payloads";
import type { Registro, SeccionId } from "../../base/records_model";
import { can_edit, can_mark_done, can_reopen, delete_plan, error_text, mark_done, remove, reopen, type Cambio } from "./editor_forms";

export interface RecordActionsProps {
  pestana: SeccionId;
  registro: Registro;
  duenio: string | null;
  onEditar: () => void;
  onHecho: () => void;
}

export function RecordActions({ pestana, registro, duenio, onEditar, onHecho }: RecordActionsProps): VNode {
  const [armed, setArmed] = useState(false);
  const [error, setError] = useState("");
  const d = registro.d;
  const plan = delete_plan(pestana, registro);

  // A failed save leaves the record as it was; its text is shown under the buttons.
  const save = async (cambio: Cambio): Promise<boolean> => {
    try {
      await save_local_item(registro.tipo, cambio.payload, cambio.push);
      setError("");
      return true;
    } catch (e) {
      setError(error_text(e));
      return false;
    }
  };

  const borrar = async () => {
    if (!armed) {
      setArmed(true);
      return;
    }
    if (await save(remove(pestana, registro, now_iso()))) {
      setArmed(false);
      onHecho();
    }
  };

  return (
    <div class="acciones">
      <div class="acciones-botones">
        {can_mark_done(pestana, d) && (
          <button type="button" class="btn peq" onClick={() => void save(mark_done(registro, now_iso()))}>Marcar como hecho</button>
        )}
        {can_reopen(pestana, d) && (
          <button type="button" class="btn sec peq" onClick={() => void save(reopen(registro, now_iso()))}>Reabrir</button>
        )}
        {can_edit(pestana, d, duenio) && <button type="button" class="btn sec peq" onClick={onEditar}>Editar</button>}
        <button type="button" class={armed ? "btn peligro firme peq" : "btn peligro peq"} onClick={() => void borrar()}>
          {armed ? "Confirmar: eliminar" : plan.label}
        </button>
      </div>
      {armed && <p class="tenue">{plan.hint}</p>}
      {error !== "" && <p class="nota error" role="alert">{error}</p>}
    </div>
  );
}
