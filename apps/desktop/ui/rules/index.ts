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
