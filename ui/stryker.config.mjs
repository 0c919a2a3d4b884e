// Mutation testing of the interface's rules (`make mutate`; slow, so not part of `make test`).
// Stryker changes one thing at a time in the code under `mutate` and runs the tests against
// it; a mutant that no test notices ("Survived") is a fault the tests would let through.
// scripts/mutate.sh narrows `mutate` to the folders or files asked for, names the test folders
// in KESTOVA_MUTATE_TESTS and points the service-backed tests at the built reference service.
//
// The tests run through Vitest's own command line, each mutant switched on by Stryker's
// environment variable: Stryker's in-process Vitest runner does not switch mutants on under
// the Vitest this project uses, so every mutant would look like a survivor.
const testFolders = process.env.KESTOVA_MUTATE_TESTS ?? "transcription/ notes/ service/ common/";

/** @type {import("@stryker-mutator/api/core").PartialStrykerOptions} */
export default {
  testRunner: "command",
  commandRunner: { command: `npx vitest run ${testFolders}` },
  coverageAnalysis: "off",
  mutate: [
    "transcription/**/*.ts",
    "notes/**/*.ts",
    "service/**/*.ts",
    "common/**/*.ts",
    "!**/*.test.ts",
    "!**/*.test.tsx",
    "!**/*.fixture.ts",
  ],
  // Sandboxes live outside ui/, so that a plain `vitest run` never finds their copies of the tests.
  tempDirName: "../build/stryker-tmp",
  reporters: ["clear-text", "progress", "html"],
  clearTextReporter: { allowColor: false, logTests: false },
  htmlReporter: { fileName: "../build/mutation/index.html" },
  // The machine is shared and the service-backed tests are slow to start under load.
  concurrency: 2,
  timeoutMS: 60000,
};
