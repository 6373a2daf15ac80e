// The steps that answer a screen's form in the browser tests, and their one runner. Plain
// data, so that the window's tests can send the same steps into the page.
import type { Page } from "playwright-core";

/**
 * [kind, label, value], `label` the start of the control's label whatever the kind:
 * "select" chooses the option `value`; "type" writes the text key by key; "fill" writes it
 * at once. The window's runner (formInPage, support/window) carries out "fill" key by key
 * too, since it drives the page with the page's own input events, one a key.
 */
export type FormStep = readonly ["select" | "type" | "fill", string, string];

// A control by the start of its label: a hint may follow the label's text, and a choice's name holds its chosen option.
export const labelled = (page: Page, label: string) =>
  page.getByLabel(new RegExp(`^${label.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}`));

export async function runSteps(page: Page, steps: readonly FormStep[]): Promise<void> {
  for (const [kind, label, value] of steps) {
    const control = labelled(page, label);
    if (kind === "select") await control.selectOption(value);
    else if (kind === "type") await control.pressSequentially(value);
    else await control.fill(value);
  }
}
