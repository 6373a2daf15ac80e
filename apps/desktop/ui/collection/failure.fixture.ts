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

// What an operation that must fail rejected with; one that resolves fails the test.
export async function rejected(run: Promise<unknown>): Promise<Error> {
  try {
    await run;
  } catch (e) {
    if (e instanceof Error) return e;
    throw new Error(`rejected with a non-error: ${String(e)}`);
  }
  throw new Error("did not fail");
}

export async function rejectedAs<E extends Error>(run: Promise<unknown>, type: abstract new (...args: never[]) => E): Promise<E> {
  const e = await rejected(run);
  if (!(e instanceof type)) throw e;
  return e;
}
