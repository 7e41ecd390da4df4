#pragma once
// The menus' one-line button components: links that open an outside page (the game's store page,
// the maker's web site, social page, video channel and messenger channels), the two graphics
// quality switches, and two trivial helpers.
//
// Every address is a field of its component, filled by the scene (none is written in code). A
// link hands its address to the application's URL opener, which starts the handler with the
// address as one argument, never through a shell. Only web addresses (http, https) and the
// store's own scheme (market) are opened; anything else, or an address the scene left empty, is
// refused with one warning line naming the component and the address. Pressing twice opens twice.
//
// Engine moments: offer: start (hides its object once). The others: none.
// Messages: none. Routines: none. Named operations: as listed with each class.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ui {

/// Whether `url` is an address a link may open: http://, https:// or market:// (scheme in any
/// case) with no control characters.
bool isOpenableLink(std::string_view url);
/// Opens `url` through the application, or refuses it with one warning naming `owner` (the
/// component and field the address came from).
bool openLink(engine::World& world, const std::string& url, std::string_view owner);

}  // namespace ui

/// "click": the game's store page on the store's web site; "click2": the maker's web site.
class Rate5 : public engine::Component {
 public:
  std::string storePage;  // default "": https address of the game's store page (query key id = package id)
  std::string webSite;    // default "": the maker's web site
  void click();
  void click2();
};

/// The store's details page through the store's own scheme; no button is bound to it.
class URLSS : public engine::Component {
 public:
  std::string storeDetails;  // default "": market://details?id=<package id>
  void OnClick();
};

/// "click": the maker's page on a social network.
class URLPere : public engine::Component {
 public:
  std::string socialPage;  // default ""
  void click();
};

/// "click": the maker's video channel.
class URLPere2 : public engine::Component {
 public:
  std::string videoChannel;  // default ""
  void click();
};

/// The messenger channels: "OpenChannel1", "Vadidurur" (the group), "OpenChannel2".
class links : public engine::Component {
 public:
  std::string channel1;      // default ""
  std::string groupChannel;  // default ""
  std::string channel2;      // default ""
  void OpenChannel1();
  void Vadidurur();
  void OpenChannel2();
};

/// "click": graphics quality level 1 of the application's list.
class UltaGR : public engine::Component {
 public:
  void click();
};

/// "click": graphics quality level 0, the first of the application's list.
class GGOOD : public engine::Component {
 public:
  void click();
};

/// Hides ObjectOff once, when it starts.
class offer : public engine::Component {
 public:
  engine::Ref<engine::GameObject> ObjectOff;  // default none
  void start() override;
};

/// No behaviour; kept so scenes that carry it load.
class FixIcon : public engine::Component {};
