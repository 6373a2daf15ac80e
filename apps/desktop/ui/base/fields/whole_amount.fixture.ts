// Whole-peso fields typed key by key, as a user does: one table for the field's pure
// rules (Vitest), for every whole-peso screen in Chromium and for the real window's
// keyboard under Xvfb. Plain data, so the window test can send it into the page.
//
// Keys are typed one by one; a name in braces is a key of its own: {Home}, {End},
// {ArrowLeft}, {ArrowRight}, {Shift+ArrowRight} (the selection grown by one),
// {Backspace}, {Delete}, {Tab} (the field is left), {Click} (a click back into the
// field, at the end of its text), {Control+z} (undo), and {Control+Shift+z} and
// {Control+y} (redo). {Elsewhere} is a click into another line of text of the page: the
// keys after it are typed there, and its undo and redo are the engine's own for the page,
// until a {Click} back. {Reset} is the screen setting the field's value to "" from outside.

/** The field's own refusal for a decimal part ("Escribe … en pesos enteros, sin centavos."). */
export const CENTAVOS_REFUSAL = "sin centavos";

export interface WholeAmountCase {
  keys: string;
  /** The text that stands after the last key. */
  shown: string;
  /** The amount handed on after the last key, as the field groups it; null while refused. */
  reads: string | null;
  /** The reason under the field after the last key: the amount reader's message, or the field's own for centavos. */
  refusal?: string;
  /** The text on which the field was first marked refused, if ever. */
  firstMarked?: string;
  /** Typed on the real window's display too, one case for each way the field once fought the user. */
  display?: true;
  /** Holds a {Reset}, which no screen gives by keys: for the field's own rules alone. */
  outside?: true;
}

const COMMA = "La coma no se entiende ni como decimal ni como separador de miles.";
const DOT = "El punto no se entiende ni como decimal ni como separador de miles.";
const AFTER_1_5 = "1500000{Home}{ArrowRight}{ArrowRight}{ArrowRight}";
const SELECT_1_5 = "1500000{Home}{Shift+ArrowRight}{Shift+ArrowRight}{Shift+ArrowRight}";
const DOT_TAKEN = "1500000{Home}{ArrowRight}{ArrowRight}{Backspace}";
// A key typed and erased in another field, then its undo and redo pressed past its own edits.
const ELSEWHERE = "{Elsewhere}1{Backspace}{Control+z}{Control+z}{Control+z}{Control+z}{Control+z}{Control+Shift+z}{Control+Shift+z}";

export const wholeAmountCases: readonly WholeAmountCase[] = [
  // The caret stays after the same digits when the field regroups its text.
  { keys: `${AFTER_1_5}29`, shown: "152.900.000", reads: "152.900.000", display: true },
  { keys: `${AFTER_1_5}{Backspace}7`, shown: "1.700.000", reads: "1.700.000" },
  // A Backspace or Delete over a grouping dot takes the digit beside it.
  { keys: "1500000{Home}{ArrowRight}{ArrowRight}{Backspace}2", shown: "2.500.000", reads: "2.500.000" },
  { keys: "1500000{Home}{ArrowRight}{Delete}9", shown: "1.900.000", reads: "1.900.000", display: true },
  { keys: "1500000{Home}{ArrowRight}{ArrowRight}{Delete}8", shown: "1.800.000", reads: "1.800.000" },
  { keys: "1.500.000{ArrowLeft}{ArrowLeft}{ArrowLeft}{ArrowLeft}1", shown: "15.001.000", reads: "15.001.000" },
  { keys: "1500000{Backspace}", shown: "150.000", reads: "150.000" },
  // A first digit corrected: the zeros it leaves stand, ready for the digit that takes its place.
  { keys: "1000000{Home}{ArrowRight}{Backspace}2{Tab}", shown: "2.000.000", reads: "2.000.000", display: true },
  { keys: "1000000{Home}{Delete}2", shown: "2.000.000", reads: "2.000.000" },
  { keys: `${SELECT_1_5}{Backspace}25`, shown: "2.500.000", reads: "2.500.000" },
  { keys: "1,000,000{Home}{ArrowRight}{Backspace}2", shown: "2,000,000", reads: "2.000.000" },
  // Ctrl+Z steps back to the text and selection before each edit, Ctrl+Shift+Z and Ctrl+Y forward again.
  { keys: `${DOT_TAKEN}{Control+z}`, shown: "1.500.000", reads: "1.500.000" },
  { keys: `${DOT_TAKEN}{Control+z}{Control+Shift+z}`, shown: "500.000", reads: "500.000", display: true },
  { keys: `${DOT_TAKEN}{Control+z}{Control+y}`, shown: "500.000", reads: "500.000" },
  { keys: `${DOT_TAKEN}{Control+z}7`, shown: "17.500.000", reads: "17.500.000" },
  { keys: `${DOT_TAKEN}9{Control+z}{Control+z}`, shown: "1.500.000", reads: "1.500.000" },
  { keys: `${DOT_TAKEN}{Control+z}7{Control+Shift+z}`, shown: "17.500.000", reads: "17.500.000" },
  { keys: `${AFTER_1_5}2`, shown: "15.200.000", reads: "15.200.000" },
  { keys: `${AFTER_1_5}2{Control+z}{Tab}`, shown: "1.500.000", reads: "1.500.000" },
  { keys: `${SELECT_1_5}{Backspace}{Control+z}4`, shown: "400.000", reads: "400.000" },
  { keys: "1.500.000{Control+z}{Control+z}{Control+z}{Control+z}", shown: "1.500", reads: "1.500" },
  // The rewrite on leaving is an edit of its own: Ctrl+Z brings back the text as it stood in the field.
  { keys: "0012", shown: "0.012", reads: "12" },
  { keys: "0012{Tab}", shown: "12", reads: "12" },
  { keys: "0012{Tab}{Click}{Control+z}", shown: "0.012", reads: "12" },
  { keys: "0012{Tab}{Click}{Control+z}{Control+Shift+z}", shown: "12", reads: "12" },
  // A value set from outside starts the list afresh: its first edit undoes and redoes.
  { keys: "1500{Reset}7{Control+z}{Control+Shift+z}", shown: "7", reads: "7", outside: true },
  { keys: "1500{Reset}7{Control+z}{Control+z}", shown: "", reads: "", outside: true },
  // The engine's undo and redo from another field leave the amount as it stands; the field's own still step it.
  { keys: `35000000${ELSEWHERE}`, shown: "35.000.000", reads: "35.000.000" },
  { keys: `35000000${ELSEWHERE}{Click}{Control+z}`, shown: "3.500.000", reads: "3.500.000" },
  { keys: `1500000{Home}{ArrowRight}{Delete}${ELSEWHERE}{Click}{Control+z}`, shown: "1.500.000", reads: "1.500.000" },
  // No refusal while the text can still become whole at its end; judged once the field is left.
  { keys: "1.500.000", shown: "1.500.000", reads: "1.500.000" },
  { keys: "1,500,000", shown: "1,500,000", reads: "1.500.000" },
  { keys: "1,500,000{Tab}", shown: "1,500,000", reads: "1.500.000" },
  { keys: "1.5", shown: "1.5", reads: "15" },
  { keys: "1.500.00", shown: "1.500.00", reads: "150.000" },
  { keys: "1.5{Tab}", shown: "1.5", reads: null, refusal: CENTAVOS_REFUSAL, firstMarked: "1.5" },
  { keys: "1.500.0{Tab}", shown: "1.500.0", reads: null, refusal: DOT, firstMarked: "1.500.0" },
  { keys: "1,500,00{Tab}", shown: "1,500,00", reads: null, refusal: COMMA, firstMarked: "1,500,00" },
  { keys: "1.5{Tab}{Click}00", shown: "1.500", reads: "1.500", firstMarked: "1.5" },
  // Leaving and coming back reads the user's separators as they were typed.
  { keys: "1,500{Tab}{Click},000", shown: "1,500,000", reads: "1.500.000", display: true },
  { keys: "1.500{Tab}{Click}.000", shown: "1.500.000", reads: "1.500.000" },
  // Zero centavos are whole pesos; any other centavos are refused at once.
  { keys: "1.500.000,00", shown: "1.500.000,00", reads: "1.500.000" },
  { keys: "1500000,00{Tab}", shown: "1.500.000,00", reads: "1.500.000", display: true },
  { keys: "1.500.000,75", shown: "1.500.000,75", reads: null, refusal: CENTAVOS_REFUSAL, firstMarked: "1.500.000,7", display: true },
  { keys: "1500000,75", shown: "1.500.000,75", reads: null, refusal: CENTAVOS_REFUSAL, firstMarked: "1.500.000,7" },
  { keys: "1.500,75", shown: "1.500,75", reads: null, refusal: CENTAVOS_REFUSAL, firstMarked: "1.500,7" },
  // Commas that are neither decimals nor thousands: the reader's own reason, at once.
  { keys: "1,5000", shown: "1,5000", reads: null, refusal: COMMA, firstMarked: "1,5000", display: true },
  { keys: "1,500000", shown: "1,500000", reads: null, refusal: COMMA, firstMarked: "1,5000" },
  { keys: "1,50,000", shown: "1,50,000", reads: null, refusal: COMMA, firstMarked: "1,50," },
  { keys: "1,,500,000", shown: "1,,500,000", reads: null, refusal: COMMA, firstMarked: "1,," },
  // Backspace inside a comma-grouped number leaves the user's text, refused for its reason.
  { keys: "1,500,000{ArrowLeft}{ArrowLeft}{ArrowLeft}{Backspace}", shown: "1,500000", reads: null, refusal: COMMA, firstMarked: "1,500000" },
  // Letters and signs are dropped.
  { keys: "$ 1 500 000", shown: "1.500.000", reads: "1.500.000" },
];

/** A case's keys, one by one: a character, or the name of a key in braces. */
export function keysOf(keys: string): string[] {
  return keys.split(/(\{[A-Za-z+]+\})/).flatMap((part) => (part.startsWith("{") ? [part.slice(1, -1)] : [...part]));
}
