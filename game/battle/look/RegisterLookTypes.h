#pragma once
// The battle's looks that content names: framing, press highlight, count badges.
void registerLookTypes();
