// A meeting recorded through the capture session controller in the real program, on a private
// PulseAudio server (a tone into the microphone, another into the speakers) and the reference
// service: the program's whole-tree RSS and CPU every minute of a long two-track recording, the
// RSS growth per hour fitted over it and the CPU against the same program idle; then the time
// from confirming the start to the first audio chunk stored by the service (median of N starts).
//   node bench/capture/session.mjs [--minutes 20] [--starts 10]   (KESTOVA_PROGRAM = the program)
import { readdirSync, readFileSync } from "node:fs";
import { parseArgs } from "node:util";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import {
  loadSignedIn,
  testSession,
} from "../../e2e/support/appShellScenes.mjs";
import { startProgram } from "../../e2e/support/program.mjs";
import { startPulseServer } from "../../e2e/support/pulseServer.mjs";

const { values } = parseArgs({
  options: {
    minutes: { type: "string", default: "20" },
    starts: { type: "string", default: "10" },
  },
});
const minutes = Number(values.minutes);
const starts = Number(values.starts);
const ticksPerSecond = 100;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** CPU seconds and resident kilobytes of every process in the program's process group. */
function groupUsage(groupId) {
  let ticks = 0;
  let rssKb = 0;
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(fields[2]) !== groupId) continue;
      ticks += Number(fields[11]) + Number(fields[12]);
      rssKb += Number(
        /VmRSS:\s+(\d+)/.exec(
          readFileSync(`/proc/${entry}/status`, "utf8"),
        )?.[1] ?? 0,
      );
    } catch {
      // the process ended while being read
    }
  }
  return { cpu: ticks / ticksPerSecond, rssMb: rssKb / 1024 };
}

/** Least-squares slope of y over x. */
function slope(points) {
  const n = points.length;
  const mx = points.reduce((s, [x]) => s + x, 0) / n;
  const my = points.reduce((s, [, y]) => s + y, 0) / n;
  const sxy = points.reduce((s, [x, y]) => s + (x - mx) * (y - my), 0);
  const sxx = points.reduce((s, [x]) => s + (x - mx) ** 2, 0);
  return sxx === 0 ? 0 : sxy / sxx;
}

const median = (list) =>
  [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

const service = await startReferenceService({
  testHooks: true,
  extraArgs: ["--recogniser", "none"],
});
const remap = (name, feed) =>
  `load-module module-remap-source source_name=${name} master=${feed}.monitor rate=48000 channels=1 source_properties=device.description=${name}`;
const pulse = await startPulseServer([
  "load-module module-null-sink sink_name=speakers rate=48000 channels=2 sink_properties=device.description=Speakers",
  "load-module module-null-sink sink_name=feed rate=48000 channels=2 sink_properties=device.description=Feed",
  remap("mic", "feed"),
  "set-default-source mic",
  "set-default-sink speakers",
]);
pulse.playTone("feed", 440);
pulse.playTone("speakers", 1000);
const program = await startProgram({
  env: { ...pulse.env, KESTOVA_API_BASE: service.baseUrl },
});

async function newNote(page) {
  return page.evaluate(() =>
    window.kestovaCapture.notes.getState().createNote(),
  );
}

/** Presses record and confirms; answers the time of the confirming click. */
async function startRecording(page, noteId) {
  await page.evaluate((id) => {
    window.recordOutcome = window.kestovaCapture.startCaptureForNote(id).then(
      () => "ok",
      (error) => String(error),
    );
  }, noteId);
  await page.waitForSelector("[data-testid=confirm-checkbox]", {
    timeout: 30000,
  });
  await page.click("[data-testid=confirm-checkbox]");
  const confirmedAt = Date.now();
  await page.click("[data-testid=confirm-accept]");
  const outcome = await page.evaluate(() => window.recordOutcome);
  if (outcome !== "ok")
    throw new Error(`the recording did not start: ${outcome}`);
  return confirmedAt;
}

async function firstChunkAfter(page, noteId, since) {
  const deadline = Date.now() + 30000;
  while (Date.now() < deadline) {
    const meetingId = await page.evaluate(
      (id) =>
        window.kestovaCapture.notes
          .getState()
          .notes.find((note) => note.id === id)?.tandrelMeetingId,
      noteId,
    );
    if (meetingId) {
      const stats = await (
        await fetch(`${service.baseUrl}/dev/meetings/${meetingId}/audio-stats`)
      ).json();
      if (Object.values(stats.tracks ?? {}).some((track) => track.received > 0))
        return Date.now() - since;
    }
    await pause(10);
  }
  throw new Error("no chunk reached the service within 30 s");
}

try {
  const page = await program.ready("main");
  await loadSignedIn(page, {
    session: await testSession(service.baseUrl, "bench"),
  });
  await page.waitForFunction(() => window.kestovaCapture, { timeout: 30000 });

  await pause(5000);
  const idle0 = groupUsage(program.pid);
  await pause(60000);
  const idle1 = groupUsage(program.pid);
  const idleCpu = (idle1.cpu - idle0.cpu) / 60;
  console.log(
    `idle: RSS ${idle1.rssMb.toFixed(1)} MB, CPU ${(idleCpu * 100).toFixed(2)} % of one core`,
  );

  const latencies = [];
  for (let run = 0; run < starts; run += 1) {
    const noteId = await newNote(page);
    const confirmedAt = await startRecording(page, noteId);
    latencies.push(await firstChunkAfter(page, noteId, confirmedAt));
    await page.evaluate(() => window.kestovaCapture.stopCapture());
  }
  console.log(
    `confirm → first chunk on the service: median ${median(latencies)} ms over ${starts} starts (${latencies.join(", ")} ms)`,
  );

  const noteId = await newNote(page);
  await startRecording(page, noteId);
  const start = groupUsage(program.pid);
  const began = Date.now();
  const samples = [];
  let previous = start;
  for (let minute = 1; minute <= minutes; minute += 1) {
    await pause(began + minute * 60000 - Date.now());
    const now = groupUsage(program.pid);
    const status = await page.evaluate(
      () => window.kestovaCapture.store.getState().status,
    );
    samples.push([minute / 60, now.rssMb]);
    console.log(
      `minute ${minute}: RSS ${now.rssMb.toFixed(1)} MB, CPU ${(((now.cpu - previous.cpu) / 60) * 100).toFixed(2)} % of one core, ${status}`,
    );
    previous = now;
  }
  const recordingCpu = (previous.cpu - start.cpu) / (minutes * 60);
  const growth = samples.length > 1 ? slope(samples) : 0;
  console.log(
    `RSS growth ${growth.toFixed(1)} MB/h over ${minutes} min (goal <= 10 MB/h)`,
  );
  console.log(
    `CPU recording ${(recordingCpu * 100).toFixed(2)} % against idle ${(idleCpu * 100).toFixed(2)} % of one core: ${(
      recordingCpu / Math.max(idleCpu, 0.0001)
    ).toFixed(1)} × idle`,
  );
  await page.evaluate(() => window.kestovaCapture.stopCapture());
} finally {
  await program.stop();
  await pulse.stop();
  await service.stop();
}
