#pragma once
// Joins the battle's components and assets to the content registry. Safe to call more than once.
void registerBattleTypes();
