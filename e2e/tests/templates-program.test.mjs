// Note templates in the real program, with the reference service behind the core's proxy: the
// account's installed list and the marketplace, and a restart that keeps what was chosen.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startRestartableProgram } from "../support/program.mjs";
import { templatesSuite } from "../support/templatesSuite.mjs";

templatesSuite(
  "program",
  async (serviceBaseUrl) => {
    const home = await mkdtemp(join(tmpdir(), "kestova-e2e-templates-"));
    const env = {
      HOME: home,
      XDG_DATA_HOME: join(home, "data"),
      XDG_STATE_HOME: join(home, "state"),
      XDG_CONFIG_HOME: join(home, "config"),
      KESTOVA_API_BASE: serviceBaseUrl,
    };
    const program = await startRestartableProgram(env);
    return {
      main: program.main,
      restart: program.restart,
      stop: async () => {
        await program.stop();
        await rm(home, { recursive: true, force: true });
      },
    };
  },
  { withService: true, restarts: true },
);
