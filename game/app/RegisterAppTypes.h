#pragma once
// Joins the application start-up components to the content registry.
void registerAppTypes();
