// Time limits, counts and fixed texts of the live connection, shared by the engine and its parts.

/** How long a new socket may take to open. */
export const OPEN_TIMEOUT_MS = 15000;
/** How long a start or resume waits for "meeting.started". */
export const STARTED_TIMEOUT_MS = 15000;
export const STARTED_TIMEOUT_TEXT = "Kestova Tandrel meeting.started timeout.";
/** How long a stop waits for "meeting.stopping" before it goes on. */
export const STOPPING_WAIT_MS = 1000;

export const MAX_RECONNECT_ATTEMPTS = 8;
/** Close code of a reconnect that the client asks for itself. */
export const CLIENT_RECONNECT_CLOSE_CODE = 4000;

/** A track that sent nothing for this long sends a silent chunk. */
export const KEEPALIVE_MS = 60000;
/** The newest 60 s of 16 kHz audio that a track keeps while no meeting is confirmed. */
export const MAX_BUFFERED_SAMPLES = 960000;
/** Sent chunks a track keeps for a resume that asks for them again: the newest 60 s. */
export const MAX_UNCONFIRMED_CHUNKS = 300;

export const HEARTBEAT_MS = 15000;
