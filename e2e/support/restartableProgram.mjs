// The real program with its own home folder and the reference service behind the core's proxy,
// for suites that quit it and start it again on the same stored data.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startRestartableProgram } from "./program.mjs";

/** { main, restart(), stop() }: `restart` quits, starts again and returns the new main page. */
export async function startProgramInFreshHome(serviceBaseUrl, homePrefix) {
  const home = await mkdtemp(join(tmpdir(), homePrefix));
  const program = await startRestartableProgram({
    HOME: home,
    XDG_DATA_HOME: join(home, "data"),
    XDG_STATE_HOME: join(home, "state"),
    XDG_CONFIG_HOME: join(home, "config"),
    KESTOVA_API_BASE: serviceBaseUrl,
  });
  return {
    main: program.main,
    restart: program.restart,
    stop: async () => {
      await program.stop();
      await rm(home, { recursive: true, force: true });
    },
  };
}
