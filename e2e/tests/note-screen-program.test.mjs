// The note screen in the real program, with the reference service behind the core's proxy:
// generation of a scripted meeting, template and language switching, and a restart.
import { noteScreenSuite } from "../support/noteScreenSuite.mjs";
import { startRestartableProgram } from "../support/restartableProgram.mjs";

noteScreenSuite("program", (serviceBaseUrl) => startRestartableProgram(serviceBaseUrl, "kestova-e2e-note-screen-"), {
  withService: true,
});
