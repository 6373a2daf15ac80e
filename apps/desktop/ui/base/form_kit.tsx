// The one form kit of the screens: a labelled field with its hint or error under the
// control, the line of text (bare or labelled, with or without suggestions), the
// check field, the amount field with the one es-CO rewrite, the date field that reads
// dd/mm/aaaa in every engine, the select over {value, label} options (bare or
// labelled), the search box, the box of code text, the file chooser, and the bar of
// filters. Each screen family's style sheet gives the same markup its look.
import { cloneElement, type ComponentChildren, type Ref, type VNode } from "preact";
import { useEffect, useId, useRef, useState } from "preact/hooks";
import { parseDayFirstDate } from "../rules";
import { digitsAmountEdit, leftAmountText, readDigitsAmount, readWholeAmount, wholeAmountEdit, type WholeAmountReading, type WholeAmountState } from "./whole_amount";
import { emptyHistory, historyInput, historyKey, recordEdit, redoEdit, undoEdit, type FieldState } from "./edit_history";
import { Icon } from "./icons";
import "./form_kit.css";

export interface Option<T extends string = string> {
  value: T;
  label: string;
  // Kept for a value the list does not offer, so that the control still shows it.
  hidden?: boolean;
}

// The options of a label table, in the table's order.
export function labelOptions<T extends string>(labels: Readonly<Record<T, string>>): Option<T>[] {
  return (Object.keys(labels) as T[]).map((value) => ({ value, label: labels[value] }));
}

// The label holds its text and its control, and names only that control: hints sit
// beside it, so a field is found by its label alone.
export function Field({ label, hint, pending = false, extra, children }: {
  label: string; hint?: ComponentChildren; pending?: boolean; extra?: ComponentChildren; children: VNode;
}): VNode {
  const id = useId();
  return (
    <div class="campo">
      <label for={id}><span class="campo-et">{label}</span>{cloneElement(children, { id })}</label>
      {hint !== undefined && hint !== "" && hint !== null
        ? <span class={`campo-ayuda${pending ? " pendiente" : ""}`}>{hint}</span>
        : null}
      {extra}
    </div>
  );
}

export interface TextInputProps {
  value: string; onChange: (text: string) => void; type?: "text" | "password";
  inputMode?: "numeric" | "decimal"; maxLength?: number; placeholder?: string; autoComplete?: string;
  inputRef?: Ref<HTMLInputElement>; id?: string;
  /** The name for assistive technology, where no label is shown. */
  label?: string;
  /** The id of a list of suggestions. */
  list?: string;
  /** Rewrites the text as it is typed (digits only, say); the kept text is written back at once and is the value. */
  keep?: (text: string) => string;
}

/** The bare line of text; as "password" it hides what is typed. */
export function TextInput({ value, onChange, type = "text", inputMode, maxLength, placeholder, autoComplete, inputRef, id, label, list, keep }: TextInputProps): VNode {
  const props = {
    ref: inputRef, id, inputMode, maxLength, placeholder, autoComplete, list, value, "aria-label": label,
    onInput: (e: Event) => {
      const input = e.currentTarget as HTMLInputElement;
      // Written back at once, so a refused character never shows even when the kept text stays the same.
      const kept = keep === undefined ? input.value : keep(input.value);
      if (input.value !== kept) input.value = kept;
      onChange(kept);
    },
  };
  return type === "password" ? <input type="password" {...props} /> : <input type="text" {...props} />;
}

/** A labelled line of text, with its hint, or anything else under it in `extra`. */
export function TextField({ label, hint, extra, ...input }: Omit<TextInputProps, "label" | "id" | "list"> & {
  label: string; hint?: ComponentChildren; extra?: ComponentChildren;
}): VNode {
  return <Field label={label} hint={hint} extra={extra}><TextInput {...input} /></Field>;
}

/** A labelled line of text that offers `suggestions` while it is typed; any other text may be written too. */
export function SuggestField({ label, value, onChange, suggestions, placeholder }: {
  label: string; value: string; onChange: (text: string) => void; suggestions: readonly string[]; placeholder?: string;
}): VNode {
  const listId = useId();
  return (
    <Field label={label} extra={<datalist id={listId}>{suggestions.map((s, i) => <option key={i} value={s} />)}</datalist>}>
      <TextInput list={listId} placeholder={placeholder} value={value} onChange={onChange} />
    </Field>
  );
}

// The box comes first and its text after it, inside one label, so the text ticks it too.
export function CheckField({ label, checked, onChange }: {
  label: string; checked: boolean; onChange: (checked: boolean) => void;
}): VNode {
  return (
    <label class="casilla">
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.currentTarget.checked)} />
      {label}
    </label>
  );
}

/** A choice among options; `label` names it for assistive technology where no label is shown. */
export function Select<T extends string>({ id, label, value, options, onChange }: {
  id?: string; label?: string; value: T; options: readonly Option<T>[]; onChange: (value: T) => void;
}): VNode {
  return (
    <select id={id} aria-label={label} value={value} onChange={(e) => onChange(e.currentTarget.value as T)}>
      {options.map((o) => <option key={o.value} value={o.value} hidden={o.hidden}>{o.label}</option>)}
    </select>
  );
}

/** A labelled choice among options, with its hint, or anything else under it in `extra`. */
export function SelectField<T extends string>({ label, hint, pending, extra, value, options, onChange }: {
  label: string; hint?: ComponentChildren; pending?: boolean; extra?: ComponentChildren;
  value: T; options: readonly Option<T>[]; onChange: (value: T) => void;
}): VNode {
  return (
    <Field label={label} hint={hint} pending={pending} extra={extra}>
      <Select value={value} options={options} onChange={onChange} />
    </Field>
  );
}

/** What a whole-peso field says while its text carries centavos; `nombre` is "la base" or "el valor". */
export function wholePesosHint(nombre: string): string {
  return `Escribe ${nombre} en pesos enteros, sin centavos.`;
}

/**
 * An amount in whole units, grouped as it is typed ("1500000" shows "1.500.000"), the caret
 * kept after the same digits; while the field has focus, zeros an edit leaves in front
 * stand, and they go once it is left. Without `decimalRefusal` any separator is folded
 * away. With it, the text is read as the amount reader reads it: the user's own
 * separators stay as typed, a text that typing on can still make whole stands unmarked
 * while the field has focus (the digits so far are handed on) and is judged once the
 * field is left; any other text that is not whole stays as typed, marked, with the
 * reader's reason under it ("… sin centavos." for a decimal part), and the field hands on
 * "" (no amount) until it is whole; with `refusedAsText` it hands on the refused text
 * itself, for a screen whose readings refuse it and which keeps it while the field is
 * hidden. The field keeps its own undo list, since it rewrites its text after each key.
 */
export function AmountField({ label, value, onChange, hint, error, placeholder, decimalRefusal, refusedAsText = false }: {
  label: string; value: string; onChange: (text: string) => void; hint?: string; error?: string;
  placeholder?: string; decimalRefusal?: string; refusedAsText?: boolean;
}): VNode {
  // The text on screen and how it stands, while the value is the one the field gave.
  const [typed, setTyped] = useState<{ text: string; value: string; state: WholeAmountState } | null>(null);
  const own = typed !== null && typed.value === value ? typed : null;
  const text = own?.text ?? value;
  const state = own?.state ?? (decimalRefusal === undefined ? { kind: "whole" as const } : readWholeAmount(value, false).state);
  const refused = state.kind === "refused";
  // The text the next edit starts from, kept between renders for keys that come before one.
  const before = useRef(text);
  before.current = text;
  const history = useRef(emptyHistory);
  // The selection as the engine's edit found it, taken just before the edit.
  const selected = useRef<{ start: number; end: number } | null>(null);
  // What this field showed for the engine's own undo or redo, should the engine's edit come all the same.
  const stepped = useRef<FieldState | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const note = refused ? state.reason ?? decimalRefusal : error ?? hint;
  const read = (shown: string, focused: boolean) => (decimalRefusal === undefined ? readDigitsAmount(shown) : readWholeAmount(shown, focused));
  const give = (shown: string, reading: WholeAmountReading) => {
    const handed = reading.state.kind === "refused" && refusedAsText ? shown : reading.amount;
    before.current = shown;
    setTyped({ text: shown, value: handed, state: reading.state });
    onChange(handed);
  };
  const selection = (input: HTMLInputElement): FieldState => ({
    text: before.current, start: input.selectionStart ?? before.current.length, end: input.selectionEnd ?? before.current.length,
  });
  const show = (input: HTMLInputElement, s: FieldState) => {
    if (input.value !== s.text) input.value = s.text;
    input.setSelectionRange(s.start, s.end);
  };
  // Ctrl+Z and Ctrl+Shift+Z: the text and selection that stood before the last edit, or after the one undone.
  const step = (input: HTMLInputElement, way: "undo" | "redo"): FieldState => {
    const r = (way === "undo" ? undoEdit : redoEdit)(history.current, before.current);
    if (r === null) return selection(input);
    history.current = r.history;
    show(input, r.state);
    give(r.state.text, read(r.state.text, document.activeElement === input));
    return r.state;
  };
  // The engine's own undo and redo (its menu, or a shortcut the keys below did not take) step this field's list instead.
  const onBeforeInput = useRef((_e: InputEvent) => {});
  onBeforeInput.current = (e: InputEvent) => {
    const input = e.currentTarget as HTMLInputElement;
    const way = historyInput(e.inputType);
    if (way === null) {
      stepped.current = null;
      selected.current = { start: input.selectionStart ?? input.value.length, end: input.selectionEnd ?? input.value.length };
      return;
    }
    e.preventDefault();
    stepped.current = step(input, way);
  };
  useEffect(() => {
    const input = inputRef.current;
    if (input === null) return undefined;
    const listen = (e: Event) => onBeforeInput.current(e as InputEvent);
    input.addEventListener("beforeinput", listen);
    return () => input.removeEventListener("beforeinput", listen);
  }, []);
  return (
    <Field label={label} hint={note} pending={refused || error !== undefined}>
      <input ref={inputRef} type="text" inputMode="numeric" value={text} placeholder={placeholder}
        aria-invalid={refused ? true : undefined}
        onKeyDown={(e) => {
          const way = historyKey(e);
          if (way === null) return;
          e.preventDefault();
          step(e.currentTarget, way);
        }}
        // Once the field is left, its text is judged whole or refused, zeros in front go, and whole dots show as the field groups them.
        onBlur={(e) => {
          if (own === null) return;
          const reading = read(own.text, false);
          const shown = leftAmountText(own.text, reading);
          if (shown === own.text && reading.state.kind === own.state.kind) return;
          history.current = recordEdit(history.current, selection(e.currentTarget), { text: shown, start: shown.length, end: shown.length });
          give(shown, reading);
        }}
        onInput={(e) => {
          const input = e.currentTarget;
          const ie = e as InputEvent;
          const way = historyInput(ie.inputType);
          if (way !== null) {
            // The engine undid or redid an edit of its own list all the same: the text stands as this field's list says.
            if (stepped.current !== null) show(input, stepped.current);
            else step(input, way);
            stepped.current = null;
            return;
          }
          const was: FieldState = { text: before.current, ...(selected.current ?? { start: before.current.length, end: before.current.length }) };
          selected.current = null;
          const key = { inputType: ie.inputType, data: ie.data };
          const edit = decimalRefusal === undefined
            ? digitsAmountEdit(before.current, input.value, input.selectionStart ?? input.value.length, key)
            : wholeAmountEdit(before.current, input.value, input.selectionStart ?? input.value.length, key);
          // Written back at once, so a refused character never shows and what stays on screen is what is read.
          if (input.value !== edit.shown) {
            input.value = edit.shown;
            input.setSelectionRange(edit.caret, edit.caret);
          }
          history.current = recordEdit(history.current, was, { text: edit.shown, start: edit.caret, end: edit.caret });
          give(edit.shown, edit);
        }} />
    </Field>
  );
}

export const DATE_PLACEHOLDER = "dd/mm/aaaa";

const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** How a field shows a date it holds: 2026-03-05 is "05/03/2026"; a text that is no ISO date is shown as it is. */
export function shownDate(iso: string): string {
  const m = ISO_DATE.exec(iso);
  return m ? `${m[3]}/${m[2]}/${m[1]}` : iso;
}

/**
 * The text of a date field after a key typed at its end: the slash after the day
 * and after the month comes by itself, and a second slash typed after it is dropped.
 * A dash typed after the field's own slashes takes them back: the date is typed
 * with dashes, year first ("2026-") or day first ("05-"). Text with anything else
 * (a pasted ISO date, a date typed with dashes) is left alone.
 */
export function typedDateText(text: string): string {
  const dashed = /^(\d{2})\/(?:(\d{2})\/)?-$/.exec(text);
  if (dashed) return dashed[1] + (dashed[2] ?? "") + "-";
  if (!/^[\d/]*$/.test(text)) return text;
  let s = text.replace(/\/{2,}/g, "/");
  s = s.replace(/^(\d{2})(?=\d)/, "$1/");
  s = s.replace(/^(\d{1,2}\/\d{2})(?=\d)/, "$1/");
  return /^\d{2}$|^\d{1,2}\/\d{2}$/.test(s) ? s + "/" : s;
}

/** A date field's change: the ISO date, and whether the text on screen is no date (the value is then ""). */
export type DateChange = (iso: string, unread: boolean) => void;

// A text that has the whole shape of a date, so that a wrong one is said while typing.
const WHOLE_DATE = /^\d{1,2}[/-]\d{1,2}[/-]\d{4}$|^\d{4}-\d{2}-\d{2}/;

/**
 * A date typed as dd/mm/aaaa whose value is the ISO date yyyy-mm-dd ("" while the
 * text is empty or no date). Engines differ on native date inputs (month first,
 * or today in grey when empty), so this is a text input of its own. The reading
 * error shows once the text has a date's whole shape, when the field is left, or
 * when its form is sent: a text that is no date holds the form back (the input's
 * own validity), so no form saves a date other than the one on screen.
 */
function useDateText(value: string, onChange: DateChange) {
  // The typed text stands while the value is the one it gave; a value set from outside is shown afresh.
  const [typed, setTyped] = useState(() => ({ text: shownDate(value), value }));
  const [focused, setFocused] = useState(false);
  const [sent, setSent] = useState(false);
  const ref = useRef<HTMLInputElement>(null);
  const text = typed.value === value ? typed.text : shownDate(value);
  const read = text.trim() === "" ? null : parseDayFirstDate(text);
  const unread = read !== null && !read.ok ? read.error.message : "";
  const error = unread !== "" && (!focused || sent || WHOLE_DATE.test(text.trim())) ? unread : undefined;
  useEffect(() => ref.current?.setCustomValidity(unread), [unread]);
  const props = {
    ref,
    class: "fecha",
    inputMode: "numeric" as const,
    placeholder: DATE_PLACEHOLDER,
    maxLength: 10,
    autoComplete: "off",
    value: text,
    "aria-invalid": error !== undefined ? true : undefined,
    onFocus: () => setFocused(true),
    onBlur: () => {
      setFocused(false);
      // A date read in another form is shown as the field asks for it.
      if (read !== null && read.ok) setTyped({ text: shownDate(read.value.iso), value: read.value.iso });
    },
    // The message under the field says why, in place of the engine's own bubble.
    onInvalid: (e: Event) => {
      e.preventDefault();
      setSent(true);
      (e.currentTarget as HTMLInputElement).focus();
    },
    onInput: (e: Event) => {
      const input = e.currentTarget as HTMLInputElement;
      const ie = e as InputEvent;
      let t = input.value;
      if (ie.inputType === "insertText" && input.selectionStart === t.length) t = typedDateText(t).slice(0, 10);
      if (input.value !== t) input.value = t;
      const r = t.trim() === "" ? null : parseDayFirstDate(t);
      const iso = r !== null && r.ok ? r.value.iso : "";
      setSent(false);
      setTyped({ text: t, value: iso });
      onChange(iso, r !== null && !r.ok);
    },
  };
  return { props, error };
}

/**
 * The bare date control, for a filter bar. A text that is no date filters nothing;
 * its reading error stands under the control, outside the label's name.
 */
export function DateInput({ id, value, onChange }: { id?: string; value: string; onChange: DateChange }): VNode {
  const { props, error } = useDateText(value, onChange);
  const messageId = useId();
  return (
    <>
      <input type="text" id={id} {...props} aria-describedby={error !== undefined ? messageId : undefined} />
      {error !== undefined && <span id={messageId} class="fecha-aviso" aria-hidden="true">{error}</span>}
    </>
  );
}

/** A labelled date field; while its text is no date, the reading error replaces the hint. */
export function DateField({ label, value, onChange, hint }: {
  label: string; value: string; onChange: DateChange; hint?: string;
}): VNode {
  const { props, error } = useDateText(value, onChange);
  return (
    <Field label={label} hint={error ?? hint} pending={error !== undefined}>
      <input type="text" {...props} />
    </Field>
  );
}

/** A search box: the search icon and the box inside one label; `label` names the box where its placeholder would not. */
export function SearchBox({ class: cls, label, placeholder, value, onChange, iconSize }: {
  class: string; label?: string; placeholder: string; value: string; onChange: (text: string) => void; iconSize?: number;
}): VNode {
  return (
    <label class={cls}>
      <Icon name="buscar" size={iconSize} />
      <input type="search" placeholder={placeholder} aria-label={label} value={value}
        onInput={(e) => onChange(e.currentTarget.value)} />
    </label>
  );
}

/**
 * A box of code text over several lines, named by `label` for assistive technology.
 * Without `onChange` it is read-only and taking the focus selects its whole text,
 * ready to copy; with it, it is a box to paste into.
 */
export function CodeBox({ label, value, rows, class: cls, onChange, placeholder, disabled }: {
  label: string; value: string; rows: number; class?: string;
  onChange?: (text: string) => void; placeholder?: string; disabled?: boolean;
}): VNode {
  if (onChange === undefined) {
    return <textarea class={cls} rows={rows} readOnly value={value} aria-label={label} onFocus={(e) => e.currentTarget.select()} />;
  }
  return (
    <textarea class={cls} rows={rows} placeholder={placeholder} aria-label={label} disabled={disabled} value={value}
      onInput={(e) => onChange(e.currentTarget.value)} />
  );
}

/** A labelled file chooser over the kinds `accept` names; it hands on the file chosen, or none. */
export function FileField({ label, accept, onChange, inputRef }: {
  label: string; accept: string; onChange: (file: File | undefined) => void; inputRef?: Ref<HTMLInputElement>;
}): VNode {
  return (
    <Field label={label}>
      <input ref={inputRef} type="file" accept={accept} onChange={(e) => onChange(e.currentTarget.files?.[0])} />
    </Field>
  );
}

/**
 * The bar of filters of a list: a group named `label` holding its filters (FilterSelect,
 * FilterDate, a check field) and whatever stands beside them, a count or a button.
 * Each screen's sheet gives the bar its look.
 */
export function FilterBar({ label, children }: { label: string; children: ComponentChildren }): VNode {
  return <div class="filtros" role="group" aria-label={label}>{children}</div>;
}

/** A filter of the bar: a choice among options, under its title. */
export function FilterSelect<T extends string>({ label, value, options, onChange }: {
  label: string; value: T; options: readonly Option<T>[]; onChange: (value: T) => void;
}): VNode {
  return (
    <label class="filtro">
      <span>{label}</span>
      <Select value={value} options={options} onChange={onChange} />
    </label>
  );
}

/** A date bound of the bar; the control's reading error stands under it, outside the label. */
export function FilterDate({ label, value, onChange }: { label: string; value: string; onChange: (iso: string) => void }): VNode {
  const id = useId();
  return (
    <div class="filtro">
      <label for={id}>{label}</label>
      <DateInput id={id} value={value} onChange={onChange} />
    </div>
  );
}
