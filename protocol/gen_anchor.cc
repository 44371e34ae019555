// Keeps the generated-code library non-empty before any schema exists.
