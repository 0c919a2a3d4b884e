// Note templates in the real program, with the reference service behind the core's proxy: the
// account's installed list and the marketplace, and a restart that keeps what was chosen.
import { startProgramInFreshHome } from "../support/restartableProgram.mjs";
import { templatesSuite } from "../support/templatesSuite.mjs";

templatesSuite("program", (serviceBaseUrl) => startProgramInFreshHome(serviceBaseUrl, "kestova-e2e-templates-"), {
  withService: true,
  restarts: true,
});
