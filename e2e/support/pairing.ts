// A phone paired as RUREV Aze pairs: a pairing started on 127.0.0.1 through the
// given road to the commands (the test host's, or the window's page), and the
// stand-in phone run against its payload until it has sent one record.
import { spawnSync } from "node:child_process";
import { join } from "node:path";
import { binDir } from "./paths";
import { START_MS } from "./waits";

type Invoke = <T>(cmd: string, args?: Record<string, unknown>) => Promise<{ ok: boolean; value?: T; error?: string }>;

export async function pairPhone(invoke: Invoke): Promise<void> {
  const started = await invoke<string>("start_pairing", { host: "127.0.0.1" });
  if (!started.ok || started.value === undefined) throw new Error(`no empezó la vinculación: ${started.error}`);
  const record = { id: "prov-sim-1", nombre: "Ferretería El Tornillo", documento: "900123456" };
  const sim = spawnSync(join(binDir, "zunda-phone-sim"), [started.value, "supplier", JSON.stringify(record)], { encoding: "utf8", timeout: START_MS });
  if (sim.status !== 0) throw new Error(`el teléfono no se vinculó: ${sim.stderr}`);
  for (const end = Date.now() + START_MS; Date.now() < end;) {
    const s = await invoke<{ phase: string } | null>("pairing_status", {});
    if (s.ok && s.value?.phase === "done") return;
    if (s.ok && s.value && ["expired", "error", "closed"].includes(s.value.phase)) throw new Error(`la vinculación terminó en ${s.value.phase}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("la vinculación no terminó");
}
