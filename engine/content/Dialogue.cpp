/*
 * Builds a dialogue entry from its JSON definition: the speaker name, the lines of text, trigger
 * events stamped with the owning scenario's source path, and conditions bound to that scenario.
 * The dialogue owns every trigger and condition it allocates and deletes them, last first, when it
 * is destroyed.
 */
#include "content/Dialogue.h"

#include "content/Condition.h"
#include "content/ConversationJson.h"
#include "content/JsonFields.h"
#include "content/Scenario.h"
#include "core/Event.h"
#include "core/Log.h"

Dialogue::Dialogue(Scenario* owner, Json::Value definition) : scenario(owner) {
	speaker = quen::json::getText(definition, "speaker", "NO_SPEAKER_DEFINED", "a dialogue entry");
	// readText names the speaker in its warnings, so the speaker is read first.
	readText(definition["text"]);
	const std::string context = "the dialogue of \"" + speaker + "\"";
	for (const Json::Value& trigger : conversationObjects(definition, "triggers", context)) {
		auto* event = new quen::Event(trigger);
		// Each trigger records the scenario file it came from under the key "scenario".
		event->setStringData("scenario", owner->src);
		triggers.push_back(event);
	}
	for (const Json::Value& condition : conversationObjects(definition, "conditions", context)) {
		conditions.push_back(new Condition(owner, condition));
	}
}

Dialogue::~Dialogue() {
	for (auto trigger = triggers.rbegin(); trigger != triggers.rend(); ++trigger) delete *trigger;
	for (auto condition = conditions.rbegin(); condition != conditions.rend(); ++condition) delete *condition;
}

void Dialogue::readText(const Json::Value& lines) {
	std::string line;
	// A missing "text" leaves the dialogue with no lines, without a warning.
	if (lines.isNull()) return;
	// A single line written without its array is still a line.
	if (quen::json::scalarText(lines, line)) {
		text.push_back(line);
		return;
	}
	if (!lines.isArray()) {
		Log::warn("\"text\" of the dialogue of \"" + speaker + "\" is not a list of lines; ignored.");
		return;
	}
	// Bad elements are skipped one by one, so ["Hi", {}, 3] keeps the lines "Hi" and "3".
	for (const Json::Value& element : lines) {
		if (quen::json::scalarText(element, line)) {
			text.push_back(line);
		} else {
			Log::warn("A line of the dialogue of \"" + speaker + "\" is not text; skipped.");
		}
	}
}
