// The note screen in the real program, with the reference service behind the core's proxy:
// generation of a scripted meeting, template and language switching, and a restart.
import { noteScreenSuite } from "../support/noteScreenSuite.mjs";
import { startProgramInFreshHome } from "../support/restartableProgram.mjs";

noteScreenSuite("program", (serviceBaseUrl) => startProgramInFreshHome(serviceBaseUrl, "kestova-e2e-note-screen-"), {
  withService: true,
});
