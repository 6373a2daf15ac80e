// Starts the test-only host (the built page and the real dispatcher on loopback).
import { spawn, type ChildProcess } from "node:child_process";
import { createServer } from "node:net";
import { join } from "node:path";
import { binDir, freshHome, type UserHome } from "./paths";
import { START_MS } from "./waits";

export interface TestHost {
  url: string;
  port: number;
  user: UserHome;
  process: ChildProcess;
  invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<{ ok: boolean; value?: T; error?: string }>;
  stop(): Promise<void>;
}

export function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const srv = createServer();
    srv.once("error", reject);
    srv.listen(0, "127.0.0.1", () => {
      const addr = srv.address();
      const port = typeof addr === "object" && addr ? addr.port : 0;
      srv.close(() => resolvePort(port));
    });
  });
}

async function waitUntilServing(url: string, child: ChildProcess): Promise<void> {
  const deadline = Date.now() + START_MS;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`zunda-test-host terminó con código ${child.exitCode}`);
    try {
      const r = await fetch(url);
      if (r.ok) return;
    } catch {
      /* not yet listening */
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("zunda-test-host no respondió a tiempo");
}

// With `anySyncPort` its reconnect server takes a port the system chooses, not
// one of the program's ten, which the other hosts running beside it may hold.
export async function startTestHost(user: UserHome = freshHome(), opts: { anySyncPort?: boolean } = {}): Promise<TestHost> {
  const port = await freePort();
  const args = ["--port", String(port), ...(opts.anySyncPort ? ["--sync-port", "0"] : [])];
  const child = spawn(join(binDir, "zunda-test-host"), args, {
    env: user.env,
    stdio: ["ignore", "ignore", "inherit"],
  });
  const url = `http://127.0.0.1:${port}/`;
  await waitUntilServing(url, child);
  return {
    url,
    port,
    user,
    process: child,
    async invoke(cmd, args = {}) {
      const r = await fetch(`${url}invoke`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ cmd, args }),
      });
      return r.json();
    },
    stop() {
      return new Promise<void>((done) => {
        if (child.exitCode !== null) return done();
        child.once("exit", () => done());
        child.kill("SIGTERM");
      });
    },
  };
}

// Records saved as the desktop saves them, each [payload type, payload], none queued for the phone.
export async function saveRecords(host: Pick<TestHost, "invoke">, records: readonly (readonly [string, Record<string, unknown>])[]): Promise<void> {
  for (const [payloadType, d] of records) {
    const r = await host.invoke("save_local_item", { payloadType, payloadJson: JSON.stringify(d), push: false });
    if (!r.ok) throw new Error(`no se guardó ${payloadType}: ${r.error}`);
  }
}
