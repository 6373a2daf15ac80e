// The one save control of the calculators, the tools and the record editors.
// One save at a time: a click while a save runs stores nothing more. Once saved
// it stays saved until the inputs change. An answer that arrives after the inputs
// changed speaks of inputs no longer shown, so it leaves the control ready
// instead of marking it saved or failed. A failure keeps the command's reason.
import { useEffect, useRef, useState } from "preact/hooks";
import { errorText } from "./format";

// What the calculators and tools say under their button when a save failed.
export const SAVE_FAILED = "No se pudo guardar.";

export interface SaveState {
  busy: boolean;
  saved: boolean;
  failure: string; // the reason of the last failed save; "" when none
}

export const SAVE_READY: SaveState = { busy: false, saved: false, failure: "" };

export class SaveControl {
  private state: SaveState = SAVE_READY;
  private round = 0;

  constructor(private key: string, private readonly onChange: (s: SaveState) => void) {}

  get current(): SaveState {
    return this.state;
  }

  // The inputs are now those of `key`; a saved or failed state gives way to a ready one.
  edit(key: string): void {
    if (key === this.key) return;
    this.key = key;
    this.round += 1;
    if (this.state.saved || this.state.failure !== "") this.set({ ...this.state, saved: false, failure: "" });
  }

  // Runs the save unless one is running or the inputs are saved already: true once
  // saved, false when it failed or its answer came for inputs since edited, null when refused.
  save(run: () => Promise<unknown>): Promise<boolean> | null {
    if (this.state.busy || this.state.saved) return null;
    const round = this.round;
    this.set({ busy: true, saved: false, failure: "" });
    const answer = (saved: boolean, failure: string): boolean => {
      if (round !== this.round) {
        this.set({ ...this.state, busy: false });
        return false;
      }
      this.set({ busy: false, saved, failure });
      return saved;
    };
    return run().then(() => answer(true, ""), (e: unknown) => answer(false, errorText(e) || SAVE_FAILED));
  }

  private set(s: SaveState): void {
    this.state = s;
    this.onChange(s);
  }
}

/**
 * The save button's refusal while a save runs and once saved: it says so
 * (aria-disabled) rather than being disabled, for a disabled button drops the
 * focus to the page. Pressed then, it stores nothing, as `save` refuses; the
 * focus stays on it until it works again.
 */
export function saveButtonRefusal(s: SaveState): { "aria-disabled": "true" | undefined } {
  return { "aria-disabled": s.busy || s.saved ? "true" : undefined };
}

// The control for a component whose inputs are summed up by `key`.
export function useSaveControl(key: string): SaveState & { save: (run: () => Promise<unknown>) => Promise<boolean> | null } {
  const [state, setState] = useState<SaveState>(SAVE_READY);
  const control = useRef<SaveControl | null>(null);
  if (control.current === null) control.current = new SaveControl(key, setState);
  const c = control.current;
  // Read during the render, so that an answer arriving right after an edit is already stale.
  c.edit(key);
  useEffect(() => () => void (control.current = null), []);
  return { ...state, save: (run) => c.save(run) };
}
