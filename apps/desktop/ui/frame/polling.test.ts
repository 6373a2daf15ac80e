import { describe, expect, it } from "vitest";
import { followed, sameAnswer } from "./polling";

describe("followed value", () => {
  it("tells its followers of a new value only, until they stop following", () => {
    const sync = followed<{ activo: boolean } | null>(null, sameAnswer);
    let told = 0;
    const stop = sync.follow(() => told++);
    const first = { activo: true };
    sync.set(first);
    sync.set({ activo: true }); // the same answer again: the last one is kept
    expect(told).toBe(1);
    expect(sync.get()).toBe(first);
    sync.set({ activo: false });
    expect(told).toBe(2);
    stop();
    sync.set(null);
    expect(told).toBe(2);
    expect(sync.get()).toBeNull();
  });

  it("compares by identity unless told otherwise", () => {
    const clock = followed(5);
    let told = 0;
    clock.follow(() => told++);
    clock.set(5);
    clock.set(6);
    expect([told, clock.get()]).toEqual([1, 6]);
  });
});
