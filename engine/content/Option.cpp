#include "content/Option.h"

#include "content/JsonFields.h"

// Reads the label first so that convoId's warning can name the option; a missing convoId falls
// back to "END".
Option::Option(Json::Value definition) {
	label = quen::json::getText(definition, "label", "", "a conversation option");
	convoId = quen::json::getText(definition, "convoId", "END", "option \"" + label + "\"");
}
