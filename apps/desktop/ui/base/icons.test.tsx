import { describe, expect, it } from "vitest";
import { Icon, ICON_NAMES, icons } from "./icons";

describe("Icon", () => {
  it.each(ICON_NAMES.map((n) => [n]))("%s is a 24 x 24 stroke drawing", (name) => {
    const v = Icon({ name });
    expect(v?.props).toMatchObject({
      class: "ico", width: 20, height: 20, viewBox: "0 0 24 24", fill: "none", stroke: "currentColor",
      "stroke-width": "1.7", "stroke-linecap": "round", "stroke-linejoin": "round", "aria-hidden": "true",
    });
    expect((icons[name] as unknown[]).length).toBeGreaterThan(0);
  });

  it("takes the size and draws nothing for an unknown name", () => {
    expect(Icon({ name: "copiar", size: 17 })?.props).toMatchObject({ width: 17, height: 17 });
    expect(Icon({ name: "nada" })).toBeNull();
    expect(Icon({ name: "toString" })).toBeNull();
  });
});
