// The note screen in the real program, with the reference service behind the core's proxy:
// generation of a scripted meeting, template and language switching, and a restart.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startProgram } from "../support/program.mjs";
import { noteScreenSuite } from "../support/noteScreenSuite.mjs";

noteScreenSuite(
  "program",
  async (serviceBaseUrl) => {
    const home = await mkdtemp(join(tmpdir(), "kestova-e2e-note-screen-"));
    const env = {
      HOME: home,
      XDG_DATA_HOME: join(home, "data"),
      XDG_STATE_HOME: join(home, "state"),
      XDG_CONFIG_HOME: join(home, "config"),
      KESTOVA_API_BASE: serviceBaseUrl,
    };
    let program = await startProgram({ env });
    return {
      main: await program.ready("main"),
      restart: async () => {
        const page = await program.ready("main");
        page.evaluate(() => window.kestovaShell.invoke("quit_app_completely")).catch(() => {});
        await program.exit;
        await program.stop();
        program = await startProgram({ env });
        return program.ready("main");
      },
      stop: async () => {
        await program.stop();
        await rm(home, { recursive: true, force: true });
      },
    };
  },
  { withService: true },
);
