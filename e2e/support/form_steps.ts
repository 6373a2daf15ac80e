// The steps that answer a screen's form in the browser tests, and their one runner. Plain
// data, so that the window's tests can send the same steps into the page.
import type { Page } from "playwright-core";

/**
 * [kind, label, value]: "select" chooses the option `value` of the choice whose label starts
 * with `label`; "type" writes the text key by key into the field labelled `label`; "fill"
 * writes it at once into the field whose label starts with `label`.
 */
export type FormStep = readonly ["select" | "type" | "fill", string, string];

// A control by the start of its label: a hint may follow the label's text, and a choice's name holds its chosen option.
export const labelled = (page: Page, label: string) =>
  page.getByLabel(new RegExp(`^${label.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}`));

export async function runSteps(page: Page, steps: readonly FormStep[]): Promise<void> {
  for (const [kind, label, value] of steps) {
    if (kind === "select") await labelled(page, label).selectOption(value);
    else if (kind === "type") await page.getByLabel(label, { exact: true }).pressSequentially(value);
    else await labelled(page, label).fill(value);
  }
}
