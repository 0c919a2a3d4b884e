// The import rules of the interface: no cycle; the frame (shell/) on top, imported by nothing;
// the door to the core (platform/) and the shared helpers (common/) at the bottom; audio and
// transcription apart from each other.
/** @type {import('dependency-cruiser').IConfiguration} */
module.exports = {
  forbidden: [
    { name: "no-cycle", severity: "error", from: {}, to: { circular: true } },
    {
      name: "frame-on-top",
      comment: "Only the frame itself imports the frame.",
      severity: "error",
      from: { pathNot: "^shell/" },
      to: { path: "^shell/" },
    },
    {
      name: "platform-at-the-bottom",
      severity: "error",
      from: { path: "^platform/" },
      to: { pathNot: ["^platform/", "node_modules"], dependencyTypesNot: ["core"] },
    },
    {
      name: "common-above-platform-only",
      severity: "error",
      from: { path: "^common/" },
      to: { pathNot: ["^common/", "^platform/", "node_modules"], dependencyTypesNot: ["core"] },
    },
    {
      name: "audio-apart-from-transcription",
      severity: "error",
      from: { path: "^audio/" },
      to: { path: "^transcription/" },
    },
    {
      name: "transcription-apart-from-audio",
      severity: "error",
      from: { path: "^transcription/" },
      to: { path: "^audio/" },
    },
  ],
  options: {
    doNotFollow: { path: "node_modules" },
    exclude: { path: ["node_modules", "^dist/"] },
    tsConfig: { fileName: "tsconfig.json" },
    tsPreCompilationDeps: true,
    enhancedResolveOptions: { extensions: [".ts", ".tsx", ".mts", ".mjs", ".js", ".json"] },
  },
};
