// The tax rule core as one import for the engines and screens.
export * from "./money";
export * from "./result";
export * from "./parameters";
export * from "./sources";
export * from "./snapshot";
export * from "./amount";
export * from "./dates";
export * from "./national-values";
export * from "./declarations";
export * from "./format";
export * from "./delay";
export * from "./sanction-rules";
export * from "./sanction-common";
export * from "./late-filing";
export * from "./correction";
export * from "./interest";
