// Where the built program lives, and fresh private folders for one test's user.
import { mkdtempSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

export const repoRoot = resolve(__dirname, "../..");
export const binDir = process.env.ZUNDA_BIN_DIR ?? join(repoRoot, "build", "bin");

export interface UserHome {
  home: string;
  env: NodeJS.ProcessEnv;
  downloads: string;
  configDir: string;
}

// A temporary HOME with its XDG folders, so a test never touches the real user's files.
export function freshHome(): UserHome {
  const home = mkdtempSync(join(tmpdir(), "zunda-e2e-"));
  const configDir = join(home, ".config");
  const downloads = join(home, "Downloads");
  mkdirSync(configDir, { recursive: true });
  const env: NodeJS.ProcessEnv = {
    PATH: process.env.PATH,
    HOME: home,
    XDG_CONFIG_HOME: configDir,
    XDG_DATA_HOME: join(home, ".local", "share"),
    XDG_CACHE_HOME: join(home, ".cache"),
    XDG_RUNTIME_DIR: home,
    LANG: "C.UTF-8",
    TZ: process.env.TZ ?? "America/Bogota",
  };
  return { home, env, downloads, configDir };
}

export function databaseFile(h: UserHome): string {
  return join(h.configDir, "com.revideduvaravaredirere.zunda.desktop", "zunda-redirazora.db");
}
