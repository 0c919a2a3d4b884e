// The app shell in the real program, with the reference service behind the core's proxy.
import { appShellSuite } from "../support/appShellSuite.mjs";
import { startProgram } from "../support/program.mjs";

appShellSuite("program", async (serviceBaseUrl) => {
  const program = await startProgram({ env: { KESTOVA_API_BASE: serviceBaseUrl } });
  return {
    main: await program.ready("main"),
    float: () => program.ready("recording-float"),
    insideShell: true,
    stop: () => program.stop(),
  };
});
