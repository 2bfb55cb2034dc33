#pragma once

// The drawer reconciliation of the current till: refused with 582 (and the first order numbers) while the
// till has open payments and with 478 without closed ones; each counted option with closed payments is
// counted (a cancel ends it with 479); then Yes stores the counts and reconciles in one unit of work, which
// refuses when the till's payments are no longer those counted and marks the drawer's slip due; then the
// slip is printed and, with SendEmailOnEndOfDay, mailed ("Done!"), or it stays due and the user is told it
// was not printed (18161); No cancels the counts. A cancel, a refusal or No stores no count and keeps the
// begin cash. True when it ran to the question, whatever the answer.
bool ReconcileDrawer();

// Registers the begin cash and the reconciliation as the program's TTillServices.
void RegisterTill();
