// The progress record as a .NET program declares it: the same 34 fields in the same order,
// serialised with the runtime's own BinaryFormatter. The save-file tests use it as the peer
// that our reader and writer must agree with.
using System;

[Serializable]
public class PlayerData
{
    public int lastLevel;
    public int totalLevelNum;
    public int selectedChar;
    public int coins;
    public int highScore;
    public int polisOutfit;
    public int ghostOutfit;
    public int lightOutfit;
    public int userAge;
    public bool fightTutoShowed;
    public bool jumpTutoShowed;
    public bool firstTimeGeted;
    public bool comeBackGeted;
    public bool isRated;
    public bool ageGeted;
    public bool fxOn;
    public bool musicOn;
    public bool lockG;
    public bool lockL;
    public bool noAds;
    public bool flyTaken;
    public bool shieldTaken;
    public bool coinTaken;
    public bool coilSTaken;
    public bool pizzaTaken;
    public int[] coinStars;
    public int[] policePowers;
    public int[] ghostPowers;
    public int[] lightPowers;
    public bool[] ups;
    public bool[] polisOuts;
    public bool[] ghostOuts;
    public bool[] lightOuts;
    public DateTime firstOpenTime;
}
