// The reference service with its test hooks and a scripted recogniser: `script` is written to a
// file of its own, removed again by `stop`.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { startReferenceService, type ReferenceService } from "./referenceService";

export async function startScriptedService(script: unknown): Promise<ReferenceService> {
  const folder = mkdtempSync(path.join(tmpdir(), "kestova-script-"));
  const file = path.join(folder, "meeting.json");
  writeFileSync(file, JSON.stringify(script));
  const service = await startReferenceService({ testHooks: true, extraArgs: ["--script", file] });
  return {
    ...service,
    stop: async () => {
      await service.stop();
      rmSync(folder, { recursive: true, force: true });
    },
  };
}
