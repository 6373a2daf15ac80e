// How a command reaches the native side. In the window, a script injected at
// document start offers `__zundaInvoke` (it holds the start's invoke key); in the
// browser tests the page was served by the test host, which answers POST /invoke.
// Either way a failure rejects with the plain error text.

export type InvokeArgs = Record<string, unknown>;

interface Reply {
  ok: boolean;
  value?: unknown;
  error?: string;
}

declare global {
  interface Window {
    __zundaInvoke?: (cmd: string, args: InvokeArgs) => Promise<Reply>;
  }
}

function unwrap(reply: Reply): unknown {
  if (reply && reply.ok === true) return reply.value ?? null;
  throw typeof reply?.error === "string" ? reply.error : String(reply?.error ?? "error desconocido");
}

async function overHttp(cmd: string, args: InvokeArgs): Promise<Reply> {
  const res = await fetch("/invoke", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ cmd, args }),
  });
  return (await res.json()) as Reply;
}

export async function invoke<T>(cmd: string, args: InvokeArgs = {}): Promise<T> {
  const bridge = typeof window !== "undefined" ? window.__zundaInvoke : undefined;
  const reply = bridge ? await bridge(cmd, args) : await overHttp(cmd, args);
  return unwrap(reply) as T;
}
