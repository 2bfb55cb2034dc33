#pragma once

// Registers the pages of the organiser and those of the accounting as the report pages;
// start-up calls it once.
void RegisterReportPages();
