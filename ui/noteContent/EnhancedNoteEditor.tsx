// The rich-text editor of the enhanced note (TipTap). It loads Markdown, reports every change
// as Markdown and a blur on leaving; when `syncKey` changes, the content is replaced without a
// change being reported. A press in the surface outside the text puts the caret at the end.
import { EditorContent, useEditor, useEditorState, type Editor } from "@tiptap/react";
import { useEffect, useRef } from "react";
import { t } from "../strings/i18n";
import { supplementaryText } from "../strings/supplementaryTexts";
import { editorExtensions, editorHtml } from "./editorConfig";
import { htmlToMarkdown } from "./htmlToMarkdown";

export interface EnhancedNoteEditorProps {
  markdown: string;
  syncKey: string;
  onChange(markdown: string): void;
  onBlur(): void;
}

interface ToolbarButton {
  id: string;
  label: string;
  text: string;
  active(editor: Editor): boolean;
  run(editor: Editor): void;
}

const BUTTONS: ToolbarButton[] = [
  {
    id: "bold",
    label: "enhanced.toolbarBold",
    text: "B",
    active: (editor) => editor.isActive("bold"),
    run: (editor) => editor.chain().focus().toggleBold().run(),
  },
  {
    id: "heading",
    label: "enhanced.toolbarHeading",
    text: "H2",
    active: (editor) => editor.isActive("heading", { level: 2 }),
    run: (editor) => editor.chain().focus().toggleHeading({ level: 2 }).run(),
  },
  {
    id: "bullet-list",
    label: "enhanced.toolbarBulletList",
    text: "•",
    active: (editor) => editor.isActive("bulletList"),
    run: (editor) => editor.chain().focus().toggleBulletList().run(),
  },
  {
    id: "ordered-list",
    label: "enhanced.toolbarOrderedList",
    text: "1.",
    active: (editor) => editor.isActive("orderedList"),
    run: (editor) => editor.chain().focus().toggleOrderedList().run(),
  },
];

function Toolbar({ editor }: { editor: Editor }) {
  const active = useEditorState({
    editor,
    selector: ({ editor: current }) => BUTTONS.map((button) => button.active(current)),
  });
  return (
    <div className="note-content-toolbar" role="toolbar" aria-label={supplementaryText("enhancedEditorToolbar")}>
      {BUTTONS.map((button, index) => (
        <button
          key={button.id}
          type="button"
          className="ui-icon-btn note-content-tool"
          title={t(button.label)}
          aria-pressed={active[index]}
          data-testid={`editor-${button.id}`}
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => button.run(editor)}
        >
          <span aria-hidden="true">{button.text}</span>
          <span className="note-content-hidden-label">{t(button.label)}</span>
        </button>
      ))}
    </div>
  );
}

export function EnhancedNoteEditor({ markdown, syncKey, onChange, onBlur }: EnhancedNoteEditorProps) {
  const latest = useRef({ markdown, onChange, onBlur });
  useEffect(() => {
    latest.current = { markdown, onChange, onBlur };
  });
  const loadedKey = useRef(syncKey);

  const editor = useEditor({
    extensions: editorExtensions(),
    content: editorHtml(markdown),
    immediatelyRender: true,
    shouldRerenderOnTransaction: false,
    editorProps: {
      attributes: {
        class: "note-prose note-content-editable",
        "aria-label": t("enhanced.editPlaceholder"),
        "aria-multiline": "true",
        role: "textbox",
        "data-testid": "enhanced-editor",
      },
    },
    onUpdate: ({ editor: changed }) => latest.current.onChange(htmlToMarkdown(changed.getHTML())),
    onBlur: () => latest.current.onBlur(),
  });

  useEffect(() => {
    if (!editor || loadedKey.current === syncKey) return;
    loadedKey.current = syncKey;
    editor.commands.setContent(editorHtml(latest.current.markdown), { emitUpdate: false });
  }, [editor, syncKey]);

  if (!editor) return null;
  return (
    <div className="note-content-editor">
      <Toolbar editor={editor} />
      <div
        className="note-content-surface"
        data-testid="enhanced-editor-surface"
        onMouseDown={(event) => {
          if (event.target !== event.currentTarget) return;
          event.preventDefault();
          editor.commands.focus("end");
          // The focus command itself waits for the next frame, which a busy machine draws late:
          // keys pressed right after the press would land beside the editor and be lost.
          editor.view.focus();
        }}
      >
        <EditorContent editor={editor} />
      </div>
    </div>
  );
}
