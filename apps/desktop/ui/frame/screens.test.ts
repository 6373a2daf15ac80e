import { describe, expect, it } from "vitest";
import { screenSubtitle, screenTitle } from "./screens";

describe("the sheet's header", () => {
  it("give a tool screen its title and the tools' subtitle", () => {
    expect(screenTitle("calc:uvt")).toBe("UVT y conversiones");
    expect(screenSubtitle("tasas", {} as Parameters<typeof screenSubtitle>[1])).toBe("Herramientas con reglas verificadas");
  });
});
