import { createRoot } from "react-dom/client";
import { App } from "./App";
import "../style/index.css";
import "./shell.css";
import "./signIn.css";
import "../templates/templates.css";
import "../audio/audio.css";
import "../generation/components/languageMenu.css";
import "../noteScreen/noteScreen.css";
import "../capture/components/capture.css";
import "../capture/components/playback.css";
import "../settings/settings.css";

const container = document.getElementById("root");
if (container) createRoot(container).render(<App />);
