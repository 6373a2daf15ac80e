// The one form kit of the screens: a labelled field with its hint or error under the
// control, the line of text (bare or labelled, with or without suggestions), the
// check field, the date field that reads dd/mm/aaaa in every engine, the select over
// {value, label} options (bare or labelled), the search box, the box of code text, the
// file chooser, and the bar of filters; the whole-peso field is amount_field.tsx. Each
// screen family's style sheet gives the same markup its look.
import { cloneElement, type ComponentChildren, type Ref, type VNode } from "preact";
import { useEffect, useId, useMemo, useRef, useState } from "preact/hooks";
import { DATE_LENGTH, DATE_PLACEHOLDER, dateKind } from "./date_text";
import { Icon } from "../icons";
import { keptTextKind, plainTextKind } from "./rewriting_field";
import { useRewritingInput } from "./rewriting_input";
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

/**
 * The bare line of text; as "password" it hides what is typed. It is a field of the plain
 * kind, or of the kind that `keep` gives, with its own undo list either way.
 */
export function TextInput({ value, onChange, type = "text", inputMode, maxLength, placeholder, autoComplete, inputRef, id, label, list, keep }: TextInputProps): VNode {
  const kind = useMemo(() => (keep === undefined ? plainTextKind : keptTextKind(keep)), [keep]);
  const { props } = useRewritingInput(kind, value, onChange);
  const attrs = { ref: inputRef, id, inputMode, maxLength, placeholder, autoComplete, list, "aria-label": label, ...props };
  return type === "password" ? <input type="password" {...attrs} /> : <input type="text" {...attrs} />;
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

/**
 * A choice among options; `label` names it for assistive technology where no label is shown.
 * Engines cut a long chosen option on one line, or wrap it in one and not in the other: the
 * kit draws the face that shows it, wrapping, and the engine's own select lies over the face,
 * unseen, so its keys, the list it opens and what assistive technology reads stay the engine's.
 */
export function Select<T extends string>({ id, label, value, options, onChange }: {
  id?: string; label?: string; value: T; options: readonly Option<T>[]; onChange: (value: T) => void;
}): VNode {
  return (
    <span class="eleccion">
      <span class="eleccion-cara" aria-hidden="true">{options.find((o) => o.value === value)?.label ?? ""}</span>
      <select id={id} aria-label={label} value={value} onChange={(e) => onChange(e.currentTarget.value as T)}>
        {options.map((o) => <option key={o.value} value={o.value} hidden={o.hidden}>{o.label}</option>)}
      </select>
    </span>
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

/** A date field's change: the ISO date, and whether the text on screen is no date (the value is then ""). */
export type DateChange = (iso: string, unread: boolean) => void;

// A text that has the whole shape of a date, so that a wrong one is said while typing.
const WHOLE_DATE = /^\d{1,2}[/-]\d{1,2}[/-]\d{4}$|^\d{4}-\d{2}-\d{2}/;

/**
 * A date typed as dd/mm/aaaa whose value is the ISO date yyyy-mm-dd ("" while the
 * text is empty or no date). Engines differ on native date inputs (month first,
 * or today in grey when empty), so this is a text input of its own, and a field that
 * rewrites its text (date_text.ts), with its own undo list. The reading error shows
 * once the text has a date's whole shape, when the field is left, or when its form is
 * sent: a text that is no date holds the form back (the input's own validity), so no
 * form saves a date other than the one on screen.
 */
function useDateText(value: string, onChange: DateChange) {
  const [focused, setFocused] = useState(false);
  const [sent, setSent] = useState(false);
  const ref = useRef<HTMLInputElement>(null);
  const { state, props: field } = useRewritingInput(dateKind, value, (iso, s) => {
    setSent(false);
    onChange(iso, s.reading.unread !== "");
  });
  const { text, reading: { unread } } = state;
  const error = unread !== "" && (!focused || sent || WHOLE_DATE.test(text.trim())) ? unread : undefined;
  useEffect(() => ref.current?.setCustomValidity(unread), [unread]);
  const props = {
    ...field,
    ref,
    class: "fecha",
    inputMode: "numeric" as const,
    placeholder: DATE_PLACEHOLDER,
    maxLength: DATE_LENGTH,
    autoComplete: "off",
    "aria-invalid": error !== undefined ? true : undefined,
    onFocus: () => setFocused(true),
    onBlur: (e: FocusEvent) => {
      setFocused(false);
      field.onBlur(e);
    },
    // The message under the field says why, in place of the engine's own bubble.
    onInvalid: (e: Event) => {
      e.preventDefault();
      setSent(true);
      (e.currentTarget as HTMLInputElement).focus();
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

/**
 * A search box: the search icon and the box inside one label; `label` names the box where its
 * placeholder would not. An unseen copy of the placeholder beside the box (drawn by the style
 * sheet, so that it is no text of the label) keeps it at least as wide as the placeholder,
 * which a line of text cannot wrap.
 */
export function SearchBox({ class: cls, label, placeholder, value, onChange, iconSize }: {
  class: string; label?: string; placeholder: string; value: string; onChange: (text: string) => void; iconSize?: number;
}): VNode {
  const { props } = useRewritingInput(plainTextKind, value, onChange);
  return (
    <label class={cls}>
      <Icon name="buscar" size={iconSize} />
      <span class="buscar-caja">
        <input type="search" placeholder={placeholder} aria-label={label} {...props} />
        <span class="buscar-medida" aria-hidden="true" data-medida={placeholder} />
      </span>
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
  return <PastingBox label={label} value={value} rows={rows} class={cls} onChange={onChange} placeholder={placeholder} disabled={disabled} />;
}

// The box to paste into: a field of the plain kind over several lines.
function PastingBox({ label, value, rows, class: cls, onChange, placeholder, disabled }: {
  label: string; value: string; rows: number; class?: string; onChange: (text: string) => void; placeholder?: string; disabled?: boolean;
}): VNode {
  const { props } = useRewritingInput(plainTextKind, value, onChange);
  return <textarea class={cls} rows={rows} placeholder={placeholder} aria-label={label} disabled={disabled} {...props} />;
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
