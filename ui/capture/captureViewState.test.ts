import { describe, expect, it } from "vitest";
import { line } from "../notes/notes.fixture";
import type { CaptureStatus } from "./captureState";
import {
  connectionBannerText,
  draggedPanelHeight,
  maxPanelHeight,
  noteCapture,
  recordAction,
  searchLines,
  isSelfLine,
  systemAudioNotReady,
} from "./captureViewState";

describe("a note's record state", () => {
  it.each<{ status: CaptureStatus; active: string | null; visual: string; busy: boolean; action: string }>([
    { status: "idle", active: null, visual: "idle", busy: false, action: "record" },
    { status: "starting", active: "n1", visual: "live", busy: true, action: "none" },
    { status: "capturing", active: "n1", visual: "live", busy: false, action: "pause" },
    { status: "pausing", active: "n1", visual: "live", busy: true, action: "none" },
    { status: "paused", active: "n1", visual: "paused", busy: false, action: "resume" },
    { status: "stopped", active: "n1", visual: "idle", busy: false, action: "record" },
    { status: "error", active: "n1", visual: "idle", busy: false, action: "record" },
    // Another note's recording leaves this note's control idle: its button asks to switch.
    { status: "capturing", active: "n2", visual: "idle", busy: false, action: "record" },
    { status: "paused", active: "n2", visual: "idle", busy: false, action: "record" },
  ])("$status of $active → $visual, $action", ({ status, active, visual, busy, action }) => {
    const capture = noteCapture({ status, activeNoteId: active }, "n1");
    expect(capture.visual).toBe(visual);
    expect(capture.busy).toBe(busy);
    expect(recordAction(capture)).toBe(action);
  });
});

describe("whose line it is", () => {
  it.each([
    { fields: { source: "microphone" as const, speaker: "Others" }, self: true },
    { fields: { source: "system" as const, speaker: "You" }, self: false },
    { fields: { source: undefined, speaker: "You" }, self: true },
    { fields: { source: undefined, speaker: "Me" }, self: true },
    { fields: { source: undefined, speaker: undefined }, self: true },
    { fields: { source: undefined, speaker: "Others" }, self: false },
  ])("$fields → self $self", ({ fields, self }) => {
    expect(isSelfLine(line("x", fields as never))).toBe(self);
  });
});

describe("transcript search", () => {
  const lines = [line("Budget review for Q3"), line("预算 REVIEW 完成"), line("Lunch plans")];

  it.each([
    { query: "review", found: ["Budget review for Q3", "预算 REVIEW 完成"] },
    { query: "BUDGET", found: ["Budget review for Q3"] },
    { query: "  lunch ", found: ["Lunch plans"] },
    { query: "预算", found: ["预算 REVIEW 完成"] },
    { query: "missing", found: [] },
    { query: "", found: ["Budget review for Q3", "预算 REVIEW 完成", "Lunch plans"] },
  ])("'$query' keeps $found", ({ query, found }) => {
    expect(searchLines(lines, query).map((kept) => kept.text)).toEqual(found);
  });
});

describe("transcript panel height", () => {
  it.each([
    { windowHeight: 647, max: 557 },
    { windowHeight: 1000, max: 868 },
    { windowHeight: null, max: 560 },
    { windowHeight: 0, max: 560 },
    // A window too small for the panel still lets it keep its least height.
    { windowHeight: 200, max: 200 },
  ])("window $windowHeight → at most $max px", ({ windowHeight, max }) => {
    expect(maxPanelHeight(windowHeight)).toBe(max);
  });

  it.each([
    { start: 352, fromY: 400, toY: 300, height: 452 },
    { start: 352, fromY: 400, toY: 500, height: 252 },
    { start: 352, fromY: 400, toY: 600, height: 200 },
    { start: 352, fromY: 400, toY: 0, height: 557 },
  ])("dragging from y $fromY to $toY from $start px → $height px", ({ start, fromY, toY, height }) => {
    expect(draggedPanelHeight(start, fromY, toY, 647)).toBe(height);
  });
});

describe("connection banner", () => {
  it.each([
    { status: "Reconnecting to Kestova Tandrel (2)…", live: true, shown: true },
    { status: "Network offline — Kestova Tandrel disconnected, buffering audio…", live: true, shown: true },
    { status: "RECOVERING audio", live: true, shown: true },
    { status: "正在重连转写服务…", live: true, shown: true },
    { status: "网络已断开", live: true, shown: true },
    { status: "Streaming audio to Kestova Tandrel for realtime transcription…", live: true, shown: false },
    { status: "Reconnecting…", live: false, shown: false },
    { status: null, live: true, shown: false },
  ])("'$status' while live $live → $shown", ({ status, live, shown }) => {
    expect(connectionBannerText(status, live)).toBe(shown ? status : null);
  });
});

describe("system audio not ready hint", () => {
  const live = noteCapture({ status: "capturing", activeNoteId: "n1" }, "n1");
  const base = { status: "capturing" as CaptureStatus, systemAudioActive: false, captureMessage: null };
  it.each([
    { name: "live without system audio", state: base, capture: live, setting: true, shown: true },
    {
      name: "system audio active",
      state: { ...base, systemAudioActive: true },
      capture: live,
      setting: true,
      shown: false,
    },
    {
      name: "a message shown",
      state: { ...base, captureMessage: "Capture started." },
      capture: live,
      setting: true,
      shown: false,
    },
    { name: "setting off", state: base, capture: live, setting: false, shown: false },
    {
      name: "pausing",
      state: { ...base, status: "pausing" as CaptureStatus },
      capture: noteCapture({ status: "pausing", activeNoteId: "n1" }, "n1"),
      setting: true,
      shown: false,
    },
    {
      name: "paused",
      state: { ...base, status: "paused" as CaptureStatus },
      capture: noteCapture({ status: "paused", activeNoteId: "n1" }, "n1"),
      setting: true,
      shown: false,
    },
  ])("$name → $shown", ({ state, capture, setting, shown }) => {
    expect(systemAudioNotReady(state, capture, setting)).toBe(shown);
  });
});
