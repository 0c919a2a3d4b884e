// Regenerating, finishing and enhancing, the button, template switching and the output
// language, with the service replaced by a client that records its calls.
import { beforeEach, describe, expect, it } from "vitest";
import { createCaptureStore, type CaptureStore } from "../capture/captureState";
import { line, note } from "../notes/notes.fixture";
import { createNotesStore, type NotesStore } from "../notes/notesStore";
import type { EnhancedNote, Note } from "../notes/noteTypes";
import type { TemplateOutput } from "../service/meetingServiceTypes";
import type { GenerationRequest } from "../service/outputsClient";
import { createUiStore, type UiStore } from "../window/uiStore";
import { findTemplate } from "../templates/templateLists";
import { createGenerationView, type GenerationView } from "./generationStore";
import { createNoteGeneration, type NoteGeneration } from "./noteGeneration";
import { noteOutputLanguage } from "./outputLanguages";

let notes: NotesStore;
let ui: UiStore;
let capture: CaptureStore;
let view: GenerationView;
let generation: NoteGeneration;
let generateCalls: GenerationRequest[];
let listCalls: string[];
let listed: TemplateOutput[];
let failures: unknown[];
let answer: (request: GenerationRequest) => Promise<TemplateOutput>;
let outputs: number;

function output(request: GenerationRequest): TemplateOutput {
  outputs += 1;
  return {
    output_id: String(outputs),
    template_id: request.templateId,
    status: "completed",
    title: "Meeting",
    markdown: `# ${request.templateId} ${request.language}`,
    sections: [{ section_id: "summary", kind: "summary", content: `${request.templateId} in ${request.language}` }],
  };
}

beforeEach(() => {
  notes = createNotesStore();
  ui = createUiStore();
  capture = createCaptureStore();
  view = createGenerationView(60_000);
  generateCalls = [];
  listCalls = [];
  listed = [];
  failures = [];
  outputs = 0;
  answer = async (request) => output(request);
  generation = createNoteGeneration({
    notes,
    ui,
    capture,
    view,
    client: {
      generate: (request) => {
        generateCalls.push(request);
        return answer(request);
      },
      listOutputs: async (meetingId, templateId) => {
        listCalls.push(`${meetingId}/${templateId}`);
        return { items: listed };
      },
    },
    template: (id) => findTemplate(id, []),
    environment: () => ({ serviceBase: "http://service", token: "a.b.c" }),
    outputLanguage: (target) => noteOutputLanguage(target, {}, "en"),
    reportFailure: (error) => failures.push(error),
  });
});

const recorded = (fields: Partial<Note> = {}) =>
  note({ id: "42", status: "paused", myNotes: " ideas ", transcript: [line("We ship Friday.")], ...fields });
const current = (id = "42") => notes.getState().notes.find((candidate) => candidate.id === id)!;
const summary = (text: string): EnhancedNote => ({
  summary: text,
  keyPoints: [],
  decisions: [],
  risks: [],
  openQuestions: [],
  actionItems: [],
});

describe("regenerating", () => {
  it("shows the enhanced view, marks the note while it runs and stores the new content", async () => {
    notes.getState().upsertNote(recorded({ appliedTemplateId: "stand_up", enhancedOutputLanguage: "ZH" }));
    ui.getState().setTranscriptExpanded(true);
    let during: Note | undefined;
    answer = async (request) => {
      during = current();
      expect(view.store.getState().enhancingNoteIds).toEqual(["42"]);
      return output(request);
    };
    await generation.regenerateEnhancedNote("42");
    expect([during?.status, during?.enhanceStatus]).toEqual(["processing", "generating"]);
    expect([ui.getState().noteViewMode, ui.getState().transcriptExpanded]).toEqual(["enhanced", false]);
    expect(view.store.getState()).toMatchObject({
      enhancingNoteIds: [],
      highlight: { noteId: "42", sections: ["summary"] },
    });
    const after = current();
    expect(after).toMatchObject({
      status: "enhanced",
      enhanceStatus: "idle",
      appliedTemplateId: "stand_up",
      lastEnhancedTemplateId: "stand_up",
      enhancedOutputLanguage: "zh",
      templateOutputId: "1",
      templateOutputMarkdown: "# stand_up zh",
      enhancementSource: { myNotes: "ideas", transcriptText: "We ship Friday." },
    });
    expect(after.templateOutputs?.stand_up).toEqual({
      outputId: "1",
      markdown: "# stand_up zh",
      enhancedNote: after.enhancedNote,
      language: "zh",
    });
    expect(generateCalls).toEqual([
      { meetingId: "42", templateId: "stand_up", templateSource: "builtin", note: "ideas", language: "zh" },
    ]);
  });

  it("keeps the earlier content and marks the note failed when the service fails", async () => {
    const earlier = summary("Earlier");
    notes.getState().upsertNote(recorded({ status: "enhanced", enhancedNote: earlier }));
    answer = async () => {
      throw new Error("Generation broke");
    };
    await expect(generation.regenerateEnhancedNote("42")).rejects.toThrow("Generation broke");
    expect(current()).toMatchObject({ status: "enhanced", enhanceStatus: "failed", enhancedNote: earlier });
    expect(view.store.getState().enhancingNoteIds).toEqual([]);
  });

  it("refuses a typed-only note with the record-first text", async () => {
    notes.getState().upsertNote(note({ id: "note_1_abcde", myNotes: "typed" }));
    await expect(generation.regenerateEnhancedNote("note_1_abcde")).rejects.toThrow(
      /Typed-only notes can't be enhanced/,
    );
    expect(generateCalls).toEqual([]);
  });

  it.each([
    ["the generated note held the recording", "42", { status: "stopped", activeNoteId: null, activeSessionId: null }],
    ["another note records", "7", { status: "capturing", activeNoteId: "7", activeSessionId: "cs_7" }],
  ] as const)("lets go of the capture state only when %s", async (_name, holder, expected) => {
    notes.getState().upsertNote(recorded());
    capture.setState({
      status: holder === "42" ? "stopped" : "capturing",
      activeNoteId: holder,
      activeSessionId: `cs_${holder}`,
    });
    await generation.regenerateEnhancedNote("42");
    expect(capture.getState()).toMatchObject(expected);
  });
});

describe("the enhanced-note button", () => {
  const stops: string[] = [];
  const stopCapture = async () => {
    stops.push(`stopped with ${generateCalls.length} calls`);
    capture.setState({ status: "stopped" });
  };
  beforeEach(() => {
    stops.length = 0;
  });

  it.each([
    ["generating: nothing at all", recorded({ enhanceStatus: "generating" }), "my_notes", 0, []],
    [
      "view: only the view",
      recorded({
        enhancedNote: summary("x"),
        enhancementSource: { myNotes: "ideas", transcriptText: "We ship Friday." },
      }),
      "enhanced",
      0,
      [],
    ],
    ["generate: a call", recorded(), "enhanced", 1, []],
    ["failed: a new attempt", recorded({ enhanceStatus: "failed" }), "enhanced", 1, []],
    ["a typed-only note: only the view", note({ id: "note_1_abcde", myNotes: "typed" }), "enhanced", 0, []],
  ])("%s", async (_name, target, mode, calls, stopped) => {
    notes.getState().upsertNote(target);
    await generation.pressEnhancedButton(target.id, stopCapture);
    expect([ui.getState().noteViewMode, generateCalls.length, stops]).toEqual([mode, calls, stopped]);
  });

  it("finishes the recording first when the note records", async () => {
    notes.getState().upsertNote(recorded({ status: "capturing" }));
    capture.setState({ status: "capturing", activeNoteId: "42", activeSessionId: "cs_1" });
    await generation.pressEnhancedButton("42", stopCapture);
    expect(stops).toEqual(["stopped with 0 calls"]);
    expect(generateCalls).toHaveLength(1);
    expect(capture.getState()).toMatchObject({ status: "stopped", activeNoteId: null });
  });

  it("reports a failure instead of throwing", async () => {
    notes.getState().upsertNote(recorded());
    answer = async () => {
      throw new Error("boom");
    };
    await generation.pressEnhancedButton("42", stopCapture);
    expect(failures.map(String)).toEqual(["Error: boom"]);
  });
});

describe("applying a template", () => {
  async function generatedWith(templateId: string) {
    notes.getState().updateNote("42", { appliedTemplateId: templateId });
    await generation.regenerateEnhancedNote("42");
  }

  it("brings back a template generated earlier in the same language without a call", async () => {
    notes.getState().upsertNote(recorded());
    await generatedWith("general");
    const generalContent = current().enhancedNote;
    expect(await generation.applyTemplate("42", "stand_up")).toBe("generated");
    expect(current().enhancedNote?.summary).toBe("stand_up in en");
    expect(await generation.applyTemplate("42", "general")).toBe("restore");
    expect(current()).toMatchObject({
      appliedTemplateId: "general",
      lastEnhancedTemplateId: "general",
      enhancedNote: generalContent,
      templateOutputId: "1",
      templateOutputMarkdown: "# general en",
      enhanceStatus: "idle",
      enhancedOutputLanguage: "en",
    });
    expect(Object.keys(current().templateOutputs ?? {}).sort()).toEqual(["general", "stand_up"]);
    expect(generateCalls.map((call) => call.templateId)).toEqual(["general", "stand_up"]);
    expect(listCalls).toEqual([]);
  });

  it("generates again when the earlier output is in another language", async () => {
    notes.getState().upsertNote(recorded());
    await generatedWith("general");
    await generation.applyTemplate("42", "stand_up");
    notes.getState().updateNote("42", { enhancedOutputLanguage: "de" });
    expect(await generation.applyTemplate("42", "general")).toBe("generated");
    expect(generateCalls.at(-1)).toMatchObject({ templateId: "general", language: "de" });
  });

  it("does nothing for the template already applied and generated in the language", async () => {
    notes.getState().upsertNote(recorded());
    await generatedWith("general");
    expect(await generation.applyTemplate("42", "general")).toBe("noop");
    expect(generateCalls).toHaveLength(1);
  });

  it("takes the service's stored output when the note has not changed since", async () => {
    const content = summary("stored general");
    notes.getState().upsertNote(
      recorded({
        appliedTemplateId: "stand_up",
        lastEnhancedTemplateId: "stand_up",
        enhancedNote: summary("stand-up content"),
        enhancedOutputLanguage: "en",
        templateOutputs: { general: { language: "en" } },
        enhancementSource: { myNotes: "ideas", transcriptText: "We ship Friday." },
      }),
    );
    listed = [
      {
        output_id: "5",
        template_id: "general",
        status: "completed",
        language: "en",
        sections: [{ section_id: "s", kind: "summary", content: content.summary }],
      },
      { output_id: "6", template_id: "general", status: "failed", language: "en" },
    ];
    expect(await generation.applyTemplate("42", "general")).toBe("outputs");
    expect(listCalls).toEqual(["42/general"]);
    expect(current()).toMatchObject({ templateOutputId: "5", lastEnhancedTemplateId: "general" });
    expect(current().enhancedNote?.summary).toBe("stored general");
    expect(generateCalls).toEqual([]);
  });

  it("only applies the template to a note with nothing to write from", async () => {
    notes.getState().upsertNote(note({ id: "42" }));
    expect(await generation.applyTemplate("42", "hiring")).toBe("applied");
    expect([current().appliedTemplateId, ui.getState().noteViewMode, generateCalls.length]).toEqual([
      "hiring",
      "my_notes",
      0,
    ]);
  });

  it("restores a stored output that has only Markdown as a summary", async () => {
    notes
      .getState()
      .upsertNote(recorded({ templateOutputs: { hiring: { outputId: "9", markdown: "# Hire", language: "en" } } }));
    expect(await generation.applyTemplate("42", "hiring")).toBe("restore");
    expect(current().enhancedNote).toEqual(summary("# Hire"));
  });
});

describe("the output language", () => {
  it("writes the note again in a chosen language", async () => {
    notes.getState().upsertNote(recorded());
    await generation.chooseOutputLanguage("42", "ja");
    expect(generateCalls.map((call) => call.language)).toEqual(["ja"]);
    expect(current().enhancedOutputLanguage).toBe("ja");
  });

  it("shows the stored output in a chosen language, as last edited, without writing it again", async () => {
    const generatedHere = { myNotes: "ideas", transcriptText: "We ship Friday." };
    notes.getState().upsertNote(
      recorded({
        enhancedNote: summary("English"),
        enhancedOutputLanguage: "en",
        templateOutputs: { general: { enhancedNote: summary("English"), language: "en" } },
        enhancementSource: generatedHere,
      }),
    );
    listed = [
      { output_id: "5", template_id: "general", status: "completed", language: "zh", markdown: "## 摘要\n\n改过的" },
      { output_id: "6", template_id: "general", status: "completed", language: "en", markdown: "## English" },
    ];
    await generation.chooseOutputLanguage("42", "zh");
    expect(current()).toMatchObject({
      templateOutputId: "5",
      templateOutputMarkdown: "## 摘要\n\n改过的",
      enhancedOutputLanguage: "zh",
      templateOutputs: { general: { outputId: "5", language: "zh" } },
    });
    expect(generateCalls).toEqual([]);

    const chosen = generation.chooseOutputLanguage("42", "ja");
    // The view follows the note's new language while the choice still looks its output up.
    await generation.followOutputLanguage("42");
    await chosen;
    expect(generateCalls.map((call) => call.language)).toEqual(["ja"]);
  });

  it("adopts the stored language of content that has none", async () => {
    notes.getState().upsertNote(
      recorded({
        enhancedNote: summary("x"),
        templateOutputs: { general: { enhancedNote: summary("x"), language: "fr" } },
      }),
    );
    await generation.followOutputLanguage("42");
    expect([current().enhancedOutputLanguage, generateCalls.length]).toEqual(["fr", 0]);
  });

  it("regenerates content in another language once per note, template and language, again after a failure", async () => {
    notes.getState().upsertNote(
      recorded({
        enhancedOutputLanguage: "de",
        enhancedNote: summary("x"),
        templateOutputs: { general: { enhancedNote: summary("x"), language: "en" } },
      }),
    );
    answer = async () => {
      throw new Error("down");
    };
    await generation.followOutputLanguage("42");
    answer = async (request) => output(request);
    await generation.followOutputLanguage("42");
    await generation.followOutputLanguage("42");
    notes.getState().updateNote("42", { templateOutputs: { general: { language: "en" } } });
    await generation.followOutputLanguage("42");
    expect(generateCalls.map((call) => call.language)).toEqual(["de", "de"]);
    expect(failures).toHaveLength(1);
  });
});
