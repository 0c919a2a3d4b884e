// Mutation testing of the interface's rules (`make mutate`; slow, so not part of `make test`).
// Stryker changes one thing at a time in the code under `mutate` and runs the tests that cover
// it; a mutant that no test notices ("Survived") is a fault the tests would let through.
// scripts/mutate.sh narrows `mutate` to the folders asked for and points the service-backed
// tests at the built reference service.
/** @type {import("@stryker-mutator/api/core").PartialStrykerOptions} */
export default {
  testRunner: "vitest",
  plugins: ["@stryker-mutator/vitest-runner"],
  vitest: { configFile: "vite.config.ts", related: false },
  mutate: [
    "transcription/**/*.ts",
    "notes/**/*.ts",
    "service/**/*.ts",
    "!**/*.test.ts",
    "!**/*.test.tsx",
    "!**/*.fixture.ts",
  ],
  coverageAnalysis: "perTest",
  // A mutant in code that runs only while a module loads would need every test run again in a
  // fresh environment; on this scale that takes hours, so such mutants are left out.
  ignoreStatic: true,
  // Sandboxes live outside ui/, so that a plain `vitest run` never finds their copies of the tests.
  tempDirName: "../build/stryker-tmp",
  reporters: ["clear-text", "progress", "html"],
  clearTextReporter: { allowColor: false, logTests: false },
  htmlReporter: { fileName: "../build/mutation/index.html" },
  // The machine is shared and the service-backed tests are slow to start under load.
  concurrency: 2,
  timeoutMS: 20000,
};
