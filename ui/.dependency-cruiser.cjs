// The import rules of the interface: no cycle; the frame (shell/) on top, imported by nothing;
// the door to the core (platform/) and the shared helpers (common/) at the bottom; audio and
// transcription apart from each other.
const builtIns = ["core"];

/** Files of `folder` import only from `allowed` folders, packages and node's own modules. */
const importsOnly = (folder, allowed) => ({
  name: `${folder}-imports-only-${allowed.join("-")}`,
  severity: "error",
  from: { path: `^${folder}/` },
  to: { pathNot: [...allowed.map((name) => `^${name}/`), "node_modules"], dependencyTypesNot: builtIns },
});

/** Files of `folder` never import from `other`. */
const apart = (folder, other) => ({
  name: `${folder}-apart-from-${other}`,
  severity: "error",
  from: { path: `^${folder}/` },
  to: { path: `^${other}/` },
});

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
    importsOnly("platform", ["platform"]),
    importsOnly("common", ["common", "platform"]),
    apart("audio", "transcription"),
    apart("transcription", "audio"),
  ],
  options: {
    doNotFollow: { path: "node_modules" },
    exclude: { path: ["node_modules", "^dist/"] },
    tsConfig: { fileName: "tsconfig.json" },
    tsPreCompilationDeps: true,
    enhancedResolveOptions: { extensions: [".ts", ".tsx", ".mts", ".mjs", ".js", ".json"] },
  },
};
