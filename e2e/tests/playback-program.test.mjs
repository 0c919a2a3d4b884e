// Playing from a transcript line in the real program, its sound going to a private PulseAudio
// server's null sink and the reference service behind the core's proxy.
import { playbackSuite } from "../support/playbackSuite.mjs";
import { startProgram } from "../support/program.mjs";
import { startPulseServer } from "../support/pulseServer.mjs";

playbackSuite("program", async (serviceBaseUrl) => {
  const pulse = await startPulseServer();
  const program = await startProgram({ env: { ...pulse.env, KESTOVA_API_BASE: serviceBaseUrl } });
  return {
    main: await program.ready("main"),
    pulse,
    stop: async () => {
      await program.stop();
      await pulse.stop();
    },
  };
});
