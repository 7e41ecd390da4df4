/*
 * Sends the button presses that open an address through one gate: each click passes its
 * scene-filled field and a label to openLink, which asks isOpenableLink before calling the
 * application. The buttons ignore the returned flag, so a refusal shows only as a log line. The
 * remaining components change the quality level, hide an object or do nothing.
 */
#include "ui/ExternalLinks.h"

#include <cctype>

#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace ui {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool isOpenableLink(std::string_view url) {
  // Without the cast, bytes of 0x80 and up would be negative where char is signed and be refused
  // as control characters.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  for (std::string_view scheme : {"http://", "https://", "market://"})
    if (startsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
  return false;
}

bool openLink(engine::World& world, const std::string& url, std::string_view owner) {
  if (!isOpenableLink(url)) {
    engine::Log::warning(std::string(owner) + ": link " + engine::Log::quoted(url) +
                         " not opened: set an http, https or market address in the scene");
    return false;
  }
  // Past the check, the result is whatever the application reports.
  return world.application().openURL(url);
}

}  // namespace ui

void Rate5::click() { ui::openLink(world(), storePage, "Rate5.storePage"); }
void Rate5::click2() { ui::openLink(world(), webSite, "Rate5.webSite"); }
void URLSS::OnClick() { ui::openLink(world(), storeDetails, "URLSS.storeDetails"); }
void URLPere::click() { ui::openLink(world(), socialPage, "URLPere.socialPage"); }
void URLPere2::click() { ui::openLink(world(), videoChannel, "URLPere2.videoChannel"); }
void links::OpenChannel1() { ui::openLink(world(), channel1, "links.channel1"); }
void links::Vadidurur() { ui::openLink(world(), groupChannel, "links.groupChannel"); }
void links::OpenChannel2() { ui::openLink(world(), channel2, "links.channel2"); }
void UltaGR::click() { world().application().setQualityLevel(1); }
void GGOOD::click() { world().application().setQualityLevel(0); }

void offer::start() {
  if (engine::GameObject* hidden = ObjectOff.get()) hidden->setActive(false);
}

HALVIK_COMPONENT(Rate5) {
  type.field("storePage", &Rate5::storePage);
  type.field("webSite", &Rate5::webSite);
  type.op("click", &Rate5::click);
  type.op("click2", &Rate5::click2);
}
HALVIK_COMPONENT(URLSS) { type.field("storeDetails", &URLSS::storeDetails); }
HALVIK_COMPONENT(URLPere) {
  type.field("socialPage", &URLPere::socialPage);
  type.op("click", &URLPere::click);
}
HALVIK_COMPONENT(URLPere2) {
  type.field("videoChannel", &URLPere2::videoChannel);
  type.op("click", &URLPere2::click);
}
HALVIK_COMPONENT(links) {
  type.field("channel1", &links::channel1);
  type.field("groupChannel", &links::groupChannel);
  type.field("channel2", &links::channel2);
  type.op("OpenChannel1", &links::OpenChannel1);
  type.op("Vadidurur", &links::Vadidurur);
  type.op("OpenChannel2", &links::OpenChannel2);
}
HALVIK_COMPONENT(UltaGR) { type.op("click", &UltaGR::click); }
HALVIK_COMPONENT(GGOOD) { type.op("click", &GGOOD::click); }
HALVIK_COMPONENT(offer) { type.field("ObjectOff", &offer::ObjectOff); }
HALVIK_COMPONENT(FixIcon) {}
