// This version of the program; the core carries the same string.
export const APP_VERSION = "2.0.3";
