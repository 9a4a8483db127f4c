#include "content/Option.h"

#include "content/JsonFields.h"

Option::Option(Json::Value definition) {
	label = quen::json::getString(definition, "label", "", "a conversation option");
	convoId = quen::json::getString(definition, "convoId", "END", "option \"" + label + "\"");
}
