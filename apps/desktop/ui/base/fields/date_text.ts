// The date field's text: how a date it holds is shown, the slashes it writes itself as
// a date is typed day first, and the field's kind as a field that rewrites its text
// (rewriting_field.ts): read day first or year first, handed on as the ISO date.
import { parseDayFirstDate } from "../../rules";
import type { RewritingKind } from "./rewriting_field";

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

/** How a date field reads its text: the ISO date ("" while the text is empty or no date), and the reason it is no date. */
export interface DateReading {
  iso: string;
  /** The reader's message while the text is no date, else "". */
  unread: string;
}

// The longest text a date field holds.
export const DATE_LENGTH = 10;

export const dateKind: RewritingKind<DateReading> = {
  read: (text) => {
    if (text.trim() === "") return { iso: "", unread: "" };
    const r = parseDayFirstDate(text);
    return r.ok ? { iso: r.value.iso, unread: "" } : { iso: "", unread: r.error.message };
  },
  value: (_text, reading) => reading.iso,
  shown: shownDate,
  edit: (_before, text, caret, key) => {
    if (key.inputType !== "insertText" || caret !== text.length) return { text, caret };
    const t = typedDateText(text).slice(0, DATE_LENGTH);
    return { text: t, caret: t.length };
  },
  // A date read in another form is shown as the field asks for it.
  left: (text, reading) => (reading.iso !== "" ? shownDate(reading.iso) : text),
  alike: (a, b) => a.iso === b.iso && a.unread === b.unread,
  groupsTyping: false,
};
