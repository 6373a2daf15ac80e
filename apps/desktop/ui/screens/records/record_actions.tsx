// The buttons under a selected record: mark done, reopen, edit and the
// two-step delete. The browser gives this panel a fresh key per record, so
// an armed delete never carries over to another record.
import type { VNode } from "preact";
import { useState } from "preact/hooks";
import { saveLocalItem } from "../../base/commands";
import { nowIso } from "../../base/payloads";
import type { SectionRecord, SectionId } from "../../base/records_model";
import { errorText } from "../../base/format";
import { canEdit, canMarkDone, canReopen, deletePlan, markDone, remove, reopen, type RecordChange } from "./editor_forms";

export interface RecordActionsProps {
  pestana: SectionId;
  registro: SectionRecord;
  duenio: string | null;
  onEdit: () => void;
  onDone: () => void;
}

export function RecordActions({ pestana, registro, duenio, onEdit, onDone }: RecordActionsProps): VNode {
  const [armed, setArmed] = useState(false);
  const [error, setError] = useState("");
  const d = registro.d;
  const plan = deletePlan(pestana, registro);
  // Done and reopen are one button whose text follows the record, so the focus stays on
  // it when the saved version comes back with the other state.
  const toggle = canMarkDone(pestana, d) ? { done: true, change: markDone } : canReopen(pestana, d) ? { done: false, change: reopen } : null;

  // A failed save leaves the record as it was; its text is shown under the buttons.
  const save = async (change: RecordChange): Promise<boolean> => {
    try {
      await saveLocalItem(registro.tipo, change.payload, change.push);
      setError("");
      return true;
    } catch (e) {
      setError(errorText(e));
      return false;
    }
  };

  const removeRecord = async () => {
    if (!armed) {
      setArmed(true);
      return;
    }
    if (await save(remove(pestana, registro, nowIso()))) {
      setArmed(false);
      onDone();
    }
  };

  return (
    <div class="acciones">
      <div class="acciones-botones">
        {toggle !== null && (
          <button type="button" class={toggle.done ? "btn peq" : "btn sec peq"} onClick={() => void save(toggle.change(registro, nowIso()))}>
            {toggle.done ? "Marcar como hecho" : "Reabrir"}
          </button>
        )}
        {canEdit(pestana, d, duenio) && <button type="button" class="btn sec peq" onClick={onEdit}>Editar</button>}
        <button type="button" class={armed ? "btn peligro firme peq" : "btn peligro peq"} onClick={() => void removeRecord()}>
          {armed ? "Confirmar: eliminar" : plan.label}
        </button>
      </div>
      {armed && <p class="tenue">{plan.hint}</p>}
      {error !== "" && <p class="nota error" role="alert">{error}</p>}
    </div>
  );
}
