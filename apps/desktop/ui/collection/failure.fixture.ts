// What a call that must fail threw, for tests; a call that returns fails the test.
export function caught(run: () => unknown): Error {
  try {
    run();
  } catch (e) {
    if (e instanceof Error) return e;
    throw new Error(`threw a non-error: ${String(e)}`);
  }
  throw new Error("did not fail");
}

// The same, when the failure must be of one error type.
export function caughtAs<E extends Error>(run: () => unknown, type: abstract new (...args: never[]) => E): E {
  const e = caught(run);
  if (!(e instanceof type)) throw e;
  return e;
}
